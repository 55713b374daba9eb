/*
 * Text becomes GBK bytes with CR LF line ends on its way to a file, through a pending buffer, or
 * straight into a caller's string. In the other direction the whole content is held in memory and
 * handed out line by line as QString. One object has one target or source at a time, since each
 * opening call closes the previous one first. Pending bytes reach the file when the buffer is
 * full, on Flush and on Close, which the destructor also runs.
 */
#include "records/GbkTextFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace quenth {
namespace {

// The test against this size comes after a whole WriteBytes call, so the buffer can run past 65536
// bytes; Reserve therefore allows a quarter more, 81920 bytes at most.
constexpr std::size_t kDrainAt = 1 << 16;

bool IsAscii(const char* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    return true;
}

}  // namespace

std::string ToGbk(const QString& text) {
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

GbkTextFile::~GbkTextFile() { Close(); }

bool GbkTextFile::Create(const QString& path) {
    Close();
    file_ = std::make_unique<QFile>(path);
    return file_->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered);
}

void GbkTextFile::CreateInMemory(std::string* bytes) {
    Close();
    memory_ = bytes;
    memory_->clear();
}

bool GbkTextFile::OpenRead(const QString& path) {
    Close();
    file_ = std::make_unique<QFile>(path);
    if (!file_->open(QIODevice::ReadOnly)) return false;
    in_ = file_->readAll();
    inPos_ = 0;
    return true;
}

void GbkTextFile::OpenBytes(const QByteArray& bytes) {
    Close();
    in_ = bytes;
    inPos_ = 0;
    readingBytes_ = true;
}

void GbkTextFile::WriteString(const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        // Below 0x80 Latin-1 and GBK give the same bytes, so plain text needs no encoder.
        const QByteArray latin = text.toLatin1();
        WriteBytes(std::string_view(latin.constData(), std::size_t(latin.size())));
    } else {
        WriteBytes(ToGbk(text));
    }
}

void GbkTextFile::Reserve(std::size_t bytes) {
    if (memory_)
        memory_->reserve(memory_->size() + bytes);
    else
        out_.reserve(std::min(bytes, kDrainAt + kDrainAt / 4));
}

void GbkTextFile::WriteBytes(std::string_view bytes) {
    // In memory the bytes go straight to their target.
    std::string& out = memory_ ? *memory_ : out_;
    // Grown here once when the bytes do not fit, rather than line by line
    // (each LF may become two bytes).
    if (out.capacity() - out.size() <= bytes.size()) out.reserve(out.size() + 2 * bytes.size());
    while (!bytes.empty()) {
        // The second byte of a GBK character is never as low as 0x0A, so a match is a real line
        // end and not half of a character.
        const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
        if (!lf) {
            out.append(bytes);
            break;
        }
        const std::size_t n = std::size_t(static_cast<const char*>(lf) - bytes.data());
        out.append(bytes.data(), n);
        out.append("\r\n", 2);
        bytes.remove_prefix(n + 1);
    }
    // In memory mode out_ stays empty, so this is reached only for files.
    if (out_.size() >= kDrainAt) Drain();
}

// The bytes "ab" CR LF give "ab" and then false, with no empty line after the last LF. A last line
// without an LF is still returned, and then keeps a CR at its end.
bool GbkTextFile::ReadString(QString& line) {
    if (inPos_ >= in_.size()) {
        line.clear();
        return false;
    }
    const char* begin = in_.constData() + inPos_;
    const qsizetype rest = in_.size() - inPos_;
    const void* lf = std::memchr(begin, '\n', std::size_t(rest));
    qsizetype length = lf ? static_cast<const char*>(lf) - begin : rest;
    inPos_ += lf ? length + 1 : length;
    // Text mode: the CR of a CR LF pair goes with the LF.
    if (lf && length > 0 && begin[length - 1] == '\r') --length;
    if (IsAscii(begin, length)) {
        // Into the line's own buffer: reading a file line by line into one
        // string allocates only when a line outgrows it.
        line.resize(length);
        char16_t* out = reinterpret_cast<char16_t*>(line.data());
        for (qsizetype i = 0; i < length; ++i) out[i] = char16_t(static_cast<unsigned char>(begin[i]));
    } else {
        if (!gbk_) gbk_.emplace("GBK", QStringConverter::Flag::Stateless);
        line = gbk_->decode(QByteArrayView(begin, length));
    }
    return true;
}

void GbkTextFile::Drain() {
    if (out_.empty()) return;
    if (memory_)
        memory_->append(out_);
    else if (file_ && file_->isOpen())
        file_->write(out_.data(), qint64(out_.size()));
    out_.clear();
}

void GbkTextFile::Flush() {
    Drain();
    if (file_ && file_->isOpen()) file_->flush();
}

void GbkTextFile::Close() {
    // With nothing open this returns at once, so the opening calls and the destructor can run it
    // at any time. Drain has to come before the file is closed, because with a closed file it
    // would drop the pending bytes.
    if (!IsOpen()) return;
    Drain();
    if (file_ && file_->isOpen()) file_->close();
    memory_ = nullptr;
    readingBytes_ = false;
    in_.clear();
    inPos_ = 0;
}

}  // namespace quenth
