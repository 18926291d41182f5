// Main window: the settings file's INI text (reading, escaping, patching) and its
// reading and writing on the disk.
#include "ui/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "output/OutputFile.h"

namespace {

// Larger files are no settings of ours, and are not read into memory.
constexpr qsizetype kMaxSettingsBytes = qsizetype{16} << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// One logical line of an INI text, as QSettings reads them: it runs to a line end
// or a ';' that is not inside double quotes, and a backslash takes the byte after it
// along, a line end included (a continued line).
struct IniLine {
    qsizetype begin = 0;    // its first byte, after blanks and line ends
    qsizetype end = 0;      // after its last byte
    qsizetype equals = -1;  // the first '=' outside quotes, or -1
};

// The next logical line from at on, skipping comment lines (';' first); false at
// the end of the text.
bool NextIniLine(const QByteArray& text, qsizetype& at, IniLine& line) {
    const qsizetype size = text.size();
    for (;;) {
        while (at < size && (IsBlank(text[at]) || IsLineEnd(text[at]))) ++at;
        if (at >= size) return false;
        if (text[at] != ';') break;
        while (at < size && !IsLineEnd(text[at])) ++at;
    }
    line = IniLine{at, at, -1};
    bool quoted = false;
    while (at < size) {
        const char c = text[at];
        if (!quoted && (IsLineEnd(c) || c == ';')) break;
        if (c == '=' && !quoted && line.equals < 0) {
            line.equals = at;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && at + 1 < size) {
            ++at;
            // "\r\n" and "\n\r" are one line end.
            if (at + 1 < size && IsLineEnd(text[at]) && IsLineEnd(text[at + 1]) && text[at] != text[at + 1]) ++at;
        }
        ++at;
    }
    line.end = at;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A section or key name as QSettings writes it escaped: "\" for "/", "%XX" and
// "%UXXXX" for other characters; bytes above 0x7F read as Latin-1.
QString UnescapedName(const QByteArray& text, qsizetype from, qsizetype to) {
    QString name;
    for (qsizetype i = from; i < to;) {
        const char c = text[i];
        if (c == '\\') {
            name += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < to) {
            const qsizetype first = text[i + 1] == 'U' ? i + 2 : i + 1;
            const qsizetype digits = text[i + 1] == 'U' ? 4 : 2;
            if (first + digits <= to) {
                int value = 0;
                qsizetype k = first;
                for (; k < first + digits && HexValue(text[k]) >= 0; ++k) value = value * 16 + HexValue(text[k]);
                if (k == first + digits) {
                    name += QChar(static_cast<char16_t>(value));
                    i = k;
                    continue;
                }
            }
        }
        name += QLatin1Char(c);
        ++i;
    }
    return name;
}

// The name escaped as QSettings escapes section and key names.
QByteArray EscapedName(const QString& name) {
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                   c == u'-' || c == u'.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
        }
    }
    return out;
}

// A value's text from its bytes, QSettings's unescaping with one difference: a
// comma outside quotes is part of the text, where QSettings would make a list.
// Blanks around an unquoted value are not part of it; the bytes are UTF-8.
QString UnescapedValue(const QByteArray& text, qsizetype from, qsizetype to) {
    QString value;
    qsizetype i = from;
    while (i < to && IsBlank(text[i])) ++i;
    bool quotedOnce = false, quoted = false;
    qsizetype keep = 0;  // trailing blanks before this index of value are kept
    while (i < to) {
        const char c = text[i];
        if (c == '\\') {
            if (++i >= to) break;
            const char e = text[i++];
            switch (e) {
            case 'a': value += QChar(u'\a'); break;
            case 'b': value += QChar(u'\b'); break;
            case 'f': value += QChar(u'\f'); break;
            case 'n': value += QChar(u'\n'); break;
            case 'r': value += QChar(u'\r'); break;
            case 't': value += QChar(u'\t'); break;
            case 'v': value += QChar(u'\v'); break;
            case '"':
            case '?':
            case '\'':
            case '\\': value += QLatin1Char(e); break;
            case 'x':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7': {
                // "\x" takes every hex digit after it, "\0".."\7" every octal digit.
                const int base = e == 'x' ? 16 : 8;
                unsigned code = e == 'x' ? 0 : static_cast<unsigned>(e - '0');
                if (e == 'x' && (i >= to || HexValue(text[i]) < 0)) break;  // "\x" alone is nothing
                while (i < to && HexValue(text[i]) >= 0 && HexValue(text[i]) < base)
                    code = ((code * base) + static_cast<unsigned>(HexValue(text[i++]))) & 0xFFFF;
                value += QChar(static_cast<char16_t>(code));
                break;
            }
            case '\n':
            case '\r':
                // A continued line: the line end is no part of the value.
                if (i < to && IsLineEnd(text[i]) && text[i] != e) ++i;
                break;
            default: break;  // an unknown escape is dropped with its byte
            }
            keep = value.size();
        } else if (c == '"') {
            ++i;
            quotedOnce = true;
            quoted = !quoted;
            if (!quoted) {
                while (i < to && IsBlank(text[i])) ++i;
                keep = value.size();
            }
        } else {
            qsizetype run = i + 1;
            while (run < to && text[run] != '\\' && text[run] != '"') ++run;
            // A U+FEFF at the start of a run is a character of the value, not a
            // byte order mark to drop, as QString::fromUtf8 would.
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            value += utf8.decode(QByteArrayView(text.constData() + i, run - i));
            i = run;
        }
    }
    if (!quotedOnce) {
        qsizetype size = value.size();
        while (size > keep && (value[size - 1] == u' ' || value[size - 1] == u'\t')) --size;
        value.truncate(size);
    }
    return value;
}

// An INI text's lines as the store needs them: the keys, where each value lies,
// and where a key added to a section goes.
struct IniEntry {
    QString key;  // "Section/Key"
    qsizetype valueBegin = 0, valueEnd = 0;
};

struct IniLayout {
    std::vector<IniEntry> entries;
    // Where a new line of a section goes: after the last line of its last part.
    std::map<QString, qsizetype> sectionEnds;
};

// The position after the line end of the physical line that holds at (the text's
// size when it has no line end there).
qsizetype AfterLineEnd(const QByteArray& text, qsizetype at) {
    while (at < text.size() && !IsLineEnd(text[at])) ++at;
    if (at < text.size()) {
        const char first = text[at++];
        if (at < text.size() && IsLineEnd(text[at]) && text[at] != first) ++at;
    }
    return at;
}

IniLayout LayOut(const QByteArray& text) {
    IniLayout layout;
    QString section;  // "" for the keys before any section, QSettings's [General]
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    IniLine line;
    while (NextIniLine(text, at, line)) {
        if (text[line.begin] == '[') {
            qsizetype close = line.begin + 1;
            while (close < line.end && text[close] != ']') ++close;
            const QByteArray name = text.mid(line.begin + 1, close - line.begin - 1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.mid(1));
            else
                section = UnescapedName(name, 0, name.size());
            layout.sectionEnds[section] = AfterLineEnd(text, line.end);
            continue;
        }
        layout.sectionEnds[section] = AfterLineEnd(text, line.end);
        if (line.equals < 0) continue;  // no key: QSettings skips it too
        qsizetype keyEnd = line.equals;
        while (keyEnd > line.begin && IsBlank(text[keyEnd - 1])) --keyEnd;
        const QString name = UnescapedName(text, line.begin, keyEnd);
        IniEntry entry;
        entry.key = section.isEmpty() ? name : section + QLatin1Char('/') + name;
        entry.valueBegin = line.equals + 1;
        while (entry.valueBegin < line.end && IsBlank(text[entry.valueBegin])) ++entry.valueBegin;
        entry.valueEnd = line.end;
        while (entry.valueEnd > entry.valueBegin && IsBlank(text[entry.valueEnd - 1])) --entry.valueEnd;
        layout.entries.push_back(std::move(entry));
    }
    return layout;
}

// The line end the text uses ("\r\n" when its first line ends so), "\n" for a new text.
QByteArray LineEndOf(const QByteArray& text) {
    const qsizetype newline = text.indexOf('\n');
    return newline > 0 && text[newline - 1] == '\r' ? QByteArray("\r\n") : QByteArray("\n");
}

QString StrError(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }

// What a file that is not a regular one is, for a message.
QString KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    return QStringLiteral("no regular file");
}

// The settings file's bytes as they are now: empty for a missing file. Anything
// but a regular file is refused before it is opened, so that a FIFO never blocks
// and a device is never touched.
struct FileText {
    bool ok = false;
    bool missing = false;
    QByteArray bytes;
    QString problem;
};

FileText ReadSettingsBytes(const QString& path) {
    FileText found;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT) {
            found.ok = found.missing = true;
        } else {
            found.problem = QStringLiteral("cannot read %1: %2").arg(path, StrError(errno));
        }
        return found;
    }
    const auto notRegular = [&](mode_t mode) {
        found.problem = QStringLiteral("%1 is %2, not a regular file").arg(path, KindOf(mode));
        return found;
    };
    if (!S_ISREG(info.st_mode)) return notRegular(info.st_mode);
    if (info.st_size > kMaxSettingsBytes) {
        found.problem = QStringLiteral("%1 is larger than %2 MB").arg(path).arg(kMaxSettingsBytes >> 20);
        return found;
    }
    // O_NONBLOCK: should a FIFO have taken the file's place since, opening it does
    // not wait for a writer; it is then refused below.
    int fd = -1;
    do fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        found.problem = QStringLiteral("cannot read %1: %2").arg(path, StrError(errno));
        return found;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return notRegular(info.st_mode);
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            found.problem = QStringLiteral("cannot read %1: %2").arg(path, StrError(errno));
            ::close(fd);
            return found;
        }
        if (got == 0) break;
        bytes.append(buffer, got);
        if (bytes.size() > kMaxSettingsBytes) {
            found.problem = QStringLiteral("%1 is larger than %2 MB").arg(path).arg(kMaxSettingsBytes >> 20);
            ::close(fd);
            return found;
        }
    }
    ::close(fd);
    found.ok = true;
    found.bytes = std::move(bytes);
    return found;
}

}  // namespace

std::map<QString, QString> ReadIniText(const QByteArray& text) {
    std::map<QString, QString> values;
    for (const IniEntry& entry : LayOut(text).entries) {
        QString value = UnescapedValue(text, entry.valueBegin, entry.valueEnd);
        // QSettings's marks: "@@" for a text that starts with "@", "@Invalid()" for
        // no value, "@String(...)" for a text with a NUL.
        if (value == QStringLiteral("@Invalid()")) {
            values.erase(entry.key);
            continue;
        }
        if (value.startsWith(QStringLiteral("@@")))
            value.remove(0, 1);
        else if (value.startsWith(QStringLiteral("@String(")) && value.endsWith(QLatin1Char(')')))
            value = value.mid(8, value.size() - 9);
        values[entry.key] = std::move(value);
    }
    return values;
}

QByteArray IniValueText(const QString& value) {
    QString text = value;
    if (text.contains(QChar(u'\0')))
        text = QStringLiteral("@String(") + text + QLatin1Char(')');
    else if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));
    QByteArray out;
    bool needsQuotes = false;
    bool escapeHexDigit = false;  // after "\x1" a digit would join the escape
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u';' || c == u',' || c == u'=') needsQuotes = true;
        const bool hexDigit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (escapeHexDigit && hexDigit) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case u'\0':
            out += "\\0";
            escapeHexDigit = true;
            break;
        case u'\a': out += "\\a"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\v': out += "\\v"; break;
        case u'"':
        case u'\\':
            out += '\\';
            out += static_cast<char>(c);
            break;
        default:
            if (c <= 0x1F) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeHexDigit = true;
            } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += text.mid(i, 2).toUtf8();
                ++i;
            } else {
                out += QString(QChar(c)).toUtf8();
            }
        }
    }
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' ')) out = '"' + out + '"';
    return out;
}

std::optional<QByteArray> PatchIniText(const QByteArray& text, const std::map<QString, QString>& values) {
    const IniLayout layout = LayOut(text);
    struct Edit {
        qsizetype begin, end;
        QByteArray bytes;
        std::size_t order = 0;
    };
    std::vector<Edit> edits;
    std::map<QString, QString> missing = values;
    for (const IniEntry& entry : layout.entries) {
        const auto value = values.find(entry.key);
        if (value == values.end()) continue;
        edits.push_back({entry.valueBegin, entry.valueEnd, IniValueText(value->second)});
        missing.erase(entry.key);
    }

    const QByteArray lineEnd = LineEndOf(text);
    std::map<QString, QByteArray> added;  // section, its new lines
    for (const auto& [key, value] : missing) {
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : key.left(slash);
        added[section] += EscapedName(key.mid(slash + 1)) + '=' + IniValueText(value) + lineEnd;
    }
    QByteArray newSections;
    for (const auto& [section, lines] : added) {
        const auto end = layout.sectionEnds.find(section);
        if (end != layout.sectionEnds.end()) {
            // After the section's last line; one without a line end gets one first.
            const bool endsLine = end->second > 0 && IsLineEnd(text[end->second - 1]);
            edits.push_back({end->second, end->second, (endsLine ? QByteArray() : lineEnd) + lines});
            continue;
        }
        const QByteArray name = section.isEmpty() ? QByteArray("General") : EscapedName(section);
        newSections += lineEnd + '[' + name + ']' + lineEnd + lines;
    }

    // From the end, so that the positions before each edit stay; of two edits at
    // one place the one made later goes in first, and so comes after the other.
    for (std::size_t i = edits.size(); i-- > 0;) edits[i].order = i;
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.begin != b.begin ? a.begin > b.begin : a.order > b.order; });
    QByteArray patched = text;
    for (const Edit& edit : edits) patched.replace(edit.begin, edit.end - edit.begin, edit.bytes);
    if (!newSections.isEmpty()) {
        // A blank line between sections, as QSettings writes them; none before the first.
        if (patched.trimmed().isEmpty())
            newSections.remove(0, lineEnd.size());
        else if (!IsLineEnd(patched.back()))
            patched += lineEnd;
        patched += newSections;
    }

    // A text whose lines run into each other (a quote left open, a line continued
    // into the next) could read otherwise after the change: then it stays as it is.
    std::map<QString, QString> expected = ReadIniText(text);
    for (const auto& [key, value] : values) expected[key] = value;
    if (ReadIniText(patched) != expected) return std::nullopt;
    return patched;
}

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {
    const FileText found = ReadSettingsBytes(path_);
    if (!found.ok) {
        fail(found.problem);
        return;
    }
    values_ = ReadIniText(found.bytes);
    // Said at once, before the user changes an option that would be lost.
    if (!found.missing && ::faccessat(AT_FDCWD, QFile::encodeName(path_).constData(), W_OK, AT_EACCESS) != 0)
        fail(QStringLiteral("cannot write %1: %2").arg(path_, StrError(errno)));
}

QVariant SettingsFile::value(const QString& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? QVariant() : QVariant(found->second);
}

bool SettingsFile::contains(const QString& key) const { return values_.count(key) != 0; }

QStringList SettingsFile::allKeys() const {
    QStringList keys;
    for (const auto& entry : values_) keys.append(entry.first);
    return keys;
}

void SettingsFile::setValue(const QString& key, const QString& text) {
    values_[key] = text;
    pending_[key] = text;
}

bool SettingsFile::sync() {
    if (pending_.empty()) return true;
    const FileText found = ReadSettingsBytes(path_);
    if (!found.ok) {
        fail(found.problem);
        return false;
    }
    const std::optional<QByteArray> patched = PatchIniText(found.bytes, pending_);
    if (!patched) {
        fail(QStringLiteral("%1 holds text that a change would alter, and is left as it is").arg(path_));
        return false;
    }
    if (*patched != found.bytes) {
        if (found.missing) QDir().mkpath(QFileInfo(path_).absolutePath());
        OutputFailure failure;
        if (!WriteRegularOutputFile(QFile::encodeName(path_).toStdString(), *patched, &failure)) {
            fail(QStringLiteral("cannot write %1: %2").arg(path_, QString::fromStdString(failure.reason())));
            return false;
        }
    }
    pending_.clear();
    values_ = ReadIniText(*patched);
    return true;
}

void SettingsFile::fail(const QString& why) {
    if (problem_.isEmpty()) problem_ = why;
}

QString UserSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Selwick/Selwick.conf");
}
