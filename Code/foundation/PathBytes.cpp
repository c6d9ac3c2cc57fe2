/*
 * Carries file names between raw bytes and QString without loss, then runs stat, unlink and open
 * on those bytes. PathFromBytes walks the bytes with ValidSequence, turning each valid UTF-8
 * sequence into UTF-16 and each other byte into one escape unit. PathToBytes reverses this,
 * re-encoding text with AppendUtf8 and turning each escape unit back into its byte. Every file
 * operation converts the path with PathToBytes just before its system call, and treats an empty
 * path as failure.
 */
#include "PathBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only bytes 0x80..0xFF are ever escaped, because ValidSequence accepts any byte below 0x80, so
// escapes fall in U+DC80..U+DCFF. Valid UTF-8 never decodes into that range, because encoded
// surrogates are rejected.
constexpr char16_t cstEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at the start of [p, end), or 0 when the byte there does not
// begin one (stray continuation, overlong form, encoded surrogate, beyond U+10FFFF, cut short).
int ValidSequence(const unsigned char* p, const unsigned char* end, char32_t& code)
{
    const unsigned char b = p[0];
    int length;
    char32_t min;
    if (b < 0x80) {
        code = b;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        code = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        code = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        code = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut short at the end never reads
    // past it.
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, so it is rejected as overlong; ED A0 80 decodes to
    // 0xD800 and is rejected as a surrogate.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Example: U+00E9 gives 0xC0|(0xE9>>6) = C3, then 0x80|(0xE9&0x3F) = A9.
void AppendUtf8(QByteArray& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

QString PathFromBytes(const QByteArray& bytes)
{
    QString text;
    // Enough room, since every sequence yields no more UTF-16 units than it has bytes.
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const unsigned char* end = p + bytes.size();
    while (p < end) {
        char32_t code = 0;
        const int length = ValidSequence(p, end, code);
        if (length == 0) {
            // A lone Latin-1 byte E9 becomes U+DCE9, and only that one byte is consumed, so
            // decoding resumes right after it.
            text += QChar(char16_t(cstEscapeBase + *p));
            ++p;
            continue;
        }
        if (code < 0x10000) {
            text += QChar(char16_t(code));
        } else {
            // Code points above U+FFFF need a surrogate pair in UTF-16.
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        }
        p += length;
    }
    return text;
}

QByteArray PathToBytes(const QString& path)
{
    QByteArray out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        // A high surrogate counts only when a low one follows it; otherwise it falls to the later
        // branches.
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() && QChar::isLowSurrogate(path.at(i + 1).unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(c, path.at(i + 1).unicode()));
            ++i;
        } else if (c >= cstEscapeBase + 0x80 && c <= cstEscapeBase + 0xFF) {
            out += char(c - cstEscapeBase);
        } else if (QChar::isSurrogate(c)) {
            // No name read from the system holds any other lone surrogate.
            out += '?';
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

bool PathIsFile(const QString& path)
{
    struct stat st
    {
    };
    // stat follows links, so a link to a regular file counts as a file.
    return !path.isEmpty() && ::stat(PathToBytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathIsFolder(const QString& path)
{
    struct stat st
    {
    };
    return !path.isEmpty() && ::stat(PathToBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const QString& path)
{
    struct stat st
    {
    };
    return !path.isEmpty() && ::stat(PathToBytes(path).constData(), &st) == 0;
}

qint64 PathFileSize(const QString& path)
{
    struct stat st
    {
    };
    // Returns -1 both for an empty path and for a failed stat.
    if (path.isEmpty() || ::stat(PathToBytes(path).constData(), &st) != 0)
        return -1;
    return static_cast<qint64>(st.st_size);
}

bool PathRemove(const QString& path)
{
    return !path.isEmpty() && ::unlink(PathToBytes(path).constData()) == 0;
}

bool PathCreateNew(const QString& path)
{
    if (path.isEmpty())
        return false;
    // O_EXCL makes open fail when the name already exists, so an existing file gives false and is
    // left untouched.
    const int fd = ::open(PathToBytes(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
