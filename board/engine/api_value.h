// SPDX-License-Identifier: MIT
// A JSON value as the board's APIs read and answer it, without a JSON
// library: the Qt layer turns its documents into these and back. Texts are
// UTF-8; members keep the order they came in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glint {

struct ApiValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool flag = false;
    // Number: the integer, or `integral` false for a fraction or one too large
    // (then `text` holds it as written, for the message).
    int64_t number = 0;
    bool integral = true;
    std::string text;  // String; a Number's text form
    std::vector<ApiValue> items;
    std::vector<std::pair<std::string, ApiValue>> members;

    static ApiValue Bool(bool b) {
        ApiValue v;
        v.type = Type::Bool;
        v.flag = b;
        return v;
    }
    static ApiValue Int(int64_t n) {
        ApiValue v;
        v.type = Type::Number;
        v.number = n;
        v.text = std::to_string(n);
        return v;
    }
    static ApiValue String(std::string s) {
        ApiValue v;
        v.type = Type::String;
        v.text = std::move(s);
        return v;
    }
    static ApiValue Array() {
        ApiValue v;
        v.type = Type::Array;
        return v;
    }
    static ApiValue Object() {
        ApiValue v;
        v.type = Type::Object;
        return v;
    }

    // Object members: the first of that name, or nullptr.
    const ApiValue* Member(std::string_view name) const {
        for (const auto& [key, value] : members)
            if (key == name) return &value;
        return nullptr;
    }
    ApiValue& Add(std::string name, ApiValue value) {
        members.emplace_back(std::move(name), std::move(value));
        return members.back().second;
    }
};

}  // namespace glint
