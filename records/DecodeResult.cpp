/*
 * Translates a decoder's outcome into a number for callers and a text for the user. Both switches
 * name every error and have no default, so a compiler can warn when a new one is added.
 */
#include "records/DecodeResult.h"

#include "core/Messages.h"

namespace quenth {

int DecodeResult::Code() const {
    switch (error) {
    case DecodeError::None: return count;
    case DecodeError::InvalidDirectory: return -1;
    case DecodeError::RecordFileNotCreated: return -3;
    // Three errors share -4; only the error field tells them apart.
    case DecodeError::PointFileNotCreated:
    case DecodeError::AllPointsGpxNotCreated:
    case DecodeError::AllPointsTxtNotCreated: return -4;
    }
    // Reached only if error holds a value outside the enum.
    return -1;
}

QString DecodeErrorText(const DecodeResult& result) {
    switch (result.error) {
    case DecodeError::None: return {};
    case DecodeError::InvalidDirectory: return messages::BadData();
    case DecodeError::RecordFileNotCreated: return messages::RecordFileNotCreated(result.path);
    case DecodeError::PointFileNotCreated: return messages::PointFileNotCreated(result.path);
    case DecodeError::AllPointsGpxNotCreated: return messages::AllPointsGpxNotCreated(result.path);
    case DecodeError::AllPointsTxtNotCreated: return messages::AllPointsTxtNotCreated(result.path);
    }
    return {};
}

}  // namespace quenth
