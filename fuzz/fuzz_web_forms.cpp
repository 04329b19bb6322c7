// SPDX-License-Identifier: MIT
// What the web remote reads of a request's credentials: the session cookie
// among others, the login form's password, the bearer token. The input is
// split into a name, a value and the rest of a header or form. Checks: a
// value written as a browser writes it reads back the same, whatever follows;
// nothing read holds what separates the items; a token is found only under
// the bearer scheme, in any case.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "web_auth.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\x01');
    const QByteArray name = parts.value(0), value = parts.value(1), rest = parts.value(2);

    // Arbitrary headers and bodies: whatever is read is in them.
    const QByteArray cookie = glint::CookieValue(input, name);
    Check(!cookie.contains(';') && (cookie.isEmpty() || input.contains(cookie)));
    (void)glint::FormValue(input, name);
    if (const auto token = glint::BearerToken(input)) {
        Check(input.trimmed().left(6).compare("bearer", Qt::CaseInsensitive) == 0);
        Check(*token == token->trimmed());
    }

    // The login form as a browser sends it.
    const QByteArray form = name.toPercentEncoding() + '=' + value.toPercentEncoding() + '&' + rest;
    const auto read = glint::FormValue(form, name);
    Check(read.has_value() && *read == value);
    const QByteArray spaced = QByteArray(name).replace(' ', '+');
    if (!name.contains('+') && !name.contains('%') && !name.contains('&') && !name.contains('='))
        Check(glint::FormValue(spaced + "=x", name) == QByteArray("x"));

    // A cookie among others: names and values as browsers keep them.
    const bool plainName = !name.isEmpty() && !name.contains('=') && !name.contains(';') &&
                           name == name.trimmed() && !name.contains(' ');
    const bool plainValue = !value.contains(';') && value == value.trimmed() && !value.isEmpty();
    if (plainName && plainValue) {
        const QByteArray header = "other=1; " + name + '=' + value + "; " + rest;
        Check(glint::CookieValue(header, name) == (name == "other" ? QByteArray("1") : value));
    }

    // The token after the scheme, in any case.
    const QByteArray token = value.trimmed();
    if (!token.isEmpty() && !token.contains('\n')) {
        Check(glint::BearerToken("bEaReR " + token) == token);
        Check(!glint::BearerToken("Basic " + token).has_value());
    }
    return 0;
}
