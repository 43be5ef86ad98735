/*
 * Reads a whole file into one malloc'd buffer with spare bytes after the data, and words the error
 * line for text that is UTF-16 or holds a NUL byte. ReadWholeFile opens and closes the stream;
 * ReadOpenFile sizes the buffer from fstat, checks that size against SIZE_MAX and maxBytes, and
 * frees the buffer on a short read, so data is non-null only when the status is Ok. errorNumber
 * holds errno, or EFBIG, ENOMEM or EINVAL for the failures detected here.
 */
#include "common/whole_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

WholeFileStatus ReadOpenFile(std::FILE* stream, size_t spareBytes, int64_t maxBytes, WholeFile* file) {
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0) {
        file->errorNumber = errno;
        return WholeFileStatus::SizeFailed;
    }
    file->size = static_cast<int64_t>(status.st_size);
    // A negative size, or one whose spare bytes would wrap the size_t sum passed to malloc, is
    // refused before allocating.
    if (file->size < 0 || static_cast<uint64_t>(file->size) > SIZE_MAX - spareBytes) {
        file->errorNumber = EFBIG;
        return WholeFileStatus::SizeFailed;
    }
    if (file->size > maxBytes) {
        file->errorNumber = EFBIG;
        return WholeFileStatus::TooLarge;
    }
    const size_t size = static_cast<size_t>(file->size);
    file->data = static_cast<char*>(std::malloc(size + spareBytes));
    if (file->data == nullptr) {
        file->errorNumber = ENOMEM;
        return WholeFileStatus::AllocFailed;
    }
    // Cleared so that a short read that sets no errno reports 0, not a stale value.
    errno = 0;
    // One item of `size` bytes: fread returns 1 only when the whole file arrived, so a file that
    // shrank after fstat fails.
    file->itemsRead = std::fread(file->data, size, 1, stream);
    if (file->itemsRead != 1) {
        file->errorNumber = errno;
        std::free(file->data);
        file->data = nullptr;
        return WholeFileStatus::ReadFailed;
    }
    return WholeFileStatus::Ok;
}

}  // namespace

WholeFileStatus ReadWholeFile(const char* path, size_t spareBytes, WholeFile* file, int64_t maxBytes) {
    *file = WholeFile{};
    // A null path is reported as a failed open with EINVAL.
    if (path == nullptr) {
        file->errorNumber = EINVAL;
        return WholeFileStatus::OpenFailed;
    }
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) {
        file->errorNumber = errno;
        return WholeFileStatus::OpenFailed;
    }
    const WholeFileStatus status = ReadOpenFile(stream, spareBytes, maxBytes, file);
    // Once the stream is open, it is closed on every path.
    std::fclose(stream);
    return status;
}

std::string UnreadableTextLine(const char* data, size_t size, const char* what) {
    char line[160];
    // Data of fewer than two bytes skips the byte-order-mark test.
    const unsigned char first = size >= 2 ? static_cast<unsigned char>(data[0]) : 0;
    const unsigned char second = size >= 2 ? static_cast<unsigned char>(data[1]) : 0;
    // FF FE and FE FF are the UTF-16 marks of either byte order. This is tested before the NUL
    // search because ASCII text in UTF-16 holds NUL bytes, and the mark names the real cause.
    if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) {
        std::snprintf(line, sizeof line,
                      "Error: the %s is UTF-16 (it starts with the byte-order mark %02X %02X); only UTF-8 is read", what,
                      first, second);
        return line;
    }
    const void* nul = size > 0 ? std::memchr(data, '\0', size) : nullptr;
    // An empty line means the text is readable.
    if (nul == nullptr) return std::string();
    std::snprintf(line, sizeof line, "Error: the %s holds a NUL byte at offset %lld; it was not read", what,
                  static_cast<long long>(static_cast<const char*>(nul) - data));
    return line;
}
