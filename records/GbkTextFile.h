#pragma once
// The one way record files are written and read: GBK on disk, Windows text
// mode on every platform.  Writing turns each LF into CR LF (so a line that
// ends "\r\n" is stored CR CR LF); reading turns CR LF back into LF and hands
// over each line without its LF.  No byte-order mark is ever written.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenth {

class GbkTextFile {
public:
    GbkTextFile() = default;
    ~GbkTextFile();
    GbkTextFile(const GbkTextFile&) = delete;
    GbkTextFile& operator=(const GbkTextFile&) = delete;

    // Creates the file anew (an existing one is truncated); false on failure.
    [[nodiscard]] bool Create(const QString& path);
    // Writes into *bytes instead of a file (the bytes a file would hold);
    // *bytes is emptied first and must outlive the writing.
    void CreateInMemory(std::string* bytes);
    // Opens an existing file for reading; false on failure.
    [[nodiscard]] bool OpenRead(const QString& path);
    // Reads bytes as the content of a file.
    void OpenBytes(const QByteArray& bytes);
    bool IsOpen() const { return (file_ && file_->isOpen()) || memory_ || readingBytes_; }

    // Says about how many bytes will be written, so the buffer (or the
    // in-memory target) is made large enough once; only a matter of speed.
    void Reserve(std::size_t bytes);

    // Writes text as GBK.
    void WriteString(const QString& text);
    // Writes bytes that are already GBK (plain ASCII is GBK as it stands).
    void WriteBytes(std::string_view bytes);

    // Reads the next line without its LF (a stored CR LF counts as LF).
    // At the end of the file: line becomes empty and the result is false.
    bool ReadString(QString& line);

    void Flush();
    void Close();

private:
    void Drain();

    std::unique_ptr<QFile> file_;    // made for files on disk only
    std::string* memory_ = nullptr;  // the in-memory target, when writing there
    bool readingBytes_ = false;
    std::string out_;  // pending bytes for the file, line ends already converted
    QByteArray in_;    // whole file while reading
    qsizetype inPos_ = 0;
    std::optional<QStringDecoder> gbk_;  // made at the first non-ASCII line of a file
};

// GBK bytes of a text, for text written many times (labels of record files).
std::string ToGbk(const QString& text);

}  // namespace quenth
