#pragma once
// What a decoder reports: the number of records it wrote, or why it stopped.
#include "records/Record.h"
#include "records/RecordPaths.h"

#include <QString>

#include <vector>

namespace quenth {

enum class DecodeError {
    None,
    InvalidDirectory,        // the directory's validity marker is wrong
    RecordFileNotCreated,    // path: the record file
    PointFileNotCreated,     // path: the record file whose point or track file failed
    AllPointsGpxNotCreated,  // path: the last point record file written
    AllPointsTxtNotCreated,  // path: the last point record file written
};

struct [[nodiscard]] DecodeResult {
    int count = 0;  // records written (also those before a failure)
    DecodeError error = DecodeError::None;
    QString path;
    // The records decoded, in the order of their files; what every view,
    // export and the archive take from a read-out.
    std::vector<Record> records;

    static DecodeResult Decoded(int count) { return {count, DecodeError::None, {}, {}}; }
    static DecodeResult Failed(DecodeError error, const QString& path = {}) { return {0, error, path, {}}; }
    // The same, keeping the records decoded before the failure.
    static DecodeResult Failed(DecodeError error, const QString& path, std::vector<Record>&& decoded) {
        return {0, error, path, std::move(decoded)};
    }
    bool Ok() const { return error == DecodeError::None; }
    // The decoders' classic result: the count, -1 for an invalid directory,
    // -3 when a record file and -4 when another file could not be created.
    int Code() const;
};

// The message box text of a failure (empty for success).
QString DecodeErrorText(const DecodeResult& result);

}  // namespace quenth
