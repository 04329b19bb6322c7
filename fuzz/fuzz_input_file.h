// SPDX-License-Identifier: MIT
// For fuzz targets whose code under test reads a real file: one file per
// target in a private temporary folder, removed when the process ends.
// Memory-backed where there is such a folder: rewriting a file on a journalled
// disk for every input would make the run crawl.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace glint::fuzz {

// Path of the file `name` in this process's input folder.
inline std::string InputFilePath(const std::string& name) {
    // Never destroyed, so the exit handler below can still read it.
    static const std::string* const folder = [] {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        auto* made = new std::string(base / "glint-fuzz-XXXXXX");
        if (::mkdtemp(made->data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return made;
    }();
    return *folder + "/" + name;
}

// Replaces the file's contents with the input.
inline void WriteInputFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) std::abort();
}

}  // namespace glint::fuzz
