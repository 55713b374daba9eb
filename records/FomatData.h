#pragma once
// The data image: the instrument's record store copied page by page.
#include <cstddef>
#include <cstdint>

namespace quenth {

inline constexpr std::size_t kImageBufferSize = 8'388'608;  // 8 MiB buffer
inline constexpr std::size_t kImageSize = 5'922'816;        // pages 596..2041

class CFomatData {
public:
    CFomatData() = default;  // the whole buffer is zero
    virtual ~CFomatData() = default;
    CFomatData(const CFomatData&) = delete;
    CFomatData& operator=(const CFomatData&) = delete;

    std::uint8_t* Image() { return image_; }
    const std::uint8_t* Image() const { return image_; }

private:
    std::uint8_t image_[kImageBufferSize]{};
};

}  // namespace quenth
