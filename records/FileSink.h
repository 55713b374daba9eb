#pragma once
// Where the decoders' files go.  The program writes them to disk; the fuzzers
// and tests may keep them in memory.  Either way the same decoding code runs
// and the bytes are those a file would hold (GBK, text mode).
#include "records/GbkTextFile.h"

#include <QString>

#include <map>
#include <string>

namespace quenth {

class FileSink {
public:
    virtual ~FileSink() = default;
    // Makes file write the file at path anew; false when it cannot be made.
    [[nodiscard]] virtual bool Create(GbkTextFile& file, const QString& path) = 0;
};

// Files on disk.
class DiskFileSink final : public FileSink {
public:
    [[nodiscard]] bool Create(GbkTextFile& file, const QString& path) override { return file.Create(path); }
};
FileSink& DiskFiles();

// Files in memory, by path; a path written twice keeps its last bytes.
class MemoryFileSink final : public FileSink {
public:
    [[nodiscard]] bool Create(GbkTextFile& file, const QString& path) override {
        file.CreateInMemory(&files[path]);
        return true;
    }
    std::map<QString, std::string> files;
};

}  // namespace quenth
