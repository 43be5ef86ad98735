/*
 * Loads a dyno card from a file. The whole file is read into one buffer with room for two extra
 * bytes and refused when its text is unreadable. It is then ended with a line end and a NUL and
 * passed to LoadDynText. Each failing read status gives one log line and false, and after a good
 * read the buffer is freed on every path.
 */
#include <cstdlib>
#include <string>

#include "common/whole_file.h"
#include "dynofiles/dyno_text.h"
#include "log/log.h"

bool LoadDynFile(TeskObj* obj, const char* path) {
    if (path != nullptr) LogMessage("Opening file: %s", path);
    WholeFile file;
    // Two spare bytes: a line end so the last line is ended like the others, and the NUL.
    switch (ReadWholeFile(path, 2, &file)) {
        case WholeFileStatus::OpenFailed:
            LogMessage("Error opening dyno file! errno:%d", file.errorNumber);
            return false;
        case WholeFileStatus::SizeFailed:
            LogMessage("Error getting file size");
            return false;
        case WholeFileStatus::TooLarge:
            LogMessage("Error: the dyno file is %lld bytes, above the limit of %lld; it was not read",
                       static_cast<long long>(file.size), static_cast<long long>(kMaxWholeFileBytes));
            return false;
        case WholeFileStatus::AllocFailed:
            LogMessage("Error allocating memory");
            return false;
        case WholeFileStatus::ReadFailed:
            LogMessage("Error reading dyno file! errno:%d", file.errorNumber);
            return false;
        case WholeFileStatus::Ok:
            break;
    }
    const size_t size = static_cast<size_t>(file.size);
    // The check gets the file's size, so it covers the bytes as they were read, before the line
    // end and NUL are added.
    const std::string refusal = UnreadableTextLine(file.data, size, "dyno file");
    if (!refusal.empty()) {
        LogMessage("%s", refusal.c_str());
        std::free(file.data);
        return false;
    }
    // These are the two spare bytes asked for at the read, so writing at size and size + 1 stays
    // inside the buffer. A file whose last line already ends in a line end then ends with an empty
    // line.
    file.data[size] = '\n';
    file.data[size + 1] = '\0';
    // The buffer is freed right after, whatever LoadDynText returns.
    const bool loaded = LoadDynText(obj, file.data);
    std::free(file.data);
    return loaded;
}
