#include "NativeName.h"

#include <algorithm>

namespace {

// A byte that is no UTF-8 text is held as U+DC80 + (byte - 0x80): only bytes from 0x80 up can be.
constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

// The length of the UTF-8 sequence that starts at `at`, or 0 when it is none (a stray, overlong,
// surrogate or out-of-range sequence, or one cut short).
qsizetype SequenceLength(QByteArrayView bytes, qsizetype at) {
    const auto byte = [&](qsizetype index) { return static_cast<uint8_t>(bytes[index]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF; // U+D800..U+DFFF are no text
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (qsizetype next = at + 2; next < at + length; ++next)
        if (byte(next) < 0x80 || byte(next) > 0xBF)
            return 0;
    return length;
}

bool IsEscape(QChar unit) {
    return unit.unicode() >= kFirstEscape && unit.unicode() <= kLastEscape;
}

} // namespace

QString PathFromNative(QByteArrayView bytes) {
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = SequenceLength(bytes, at);
        if (length == 0) {
            text.append(
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<uint8_t>(bytes[at]))));
            ++at;
            continue;
        }
        text.append(QString::fromUtf8(bytes.sliced(at, length)));
        at += length;
    }
    return text;
}

QByteArray NativeName(const QString& path) {
    if (QtSpells(path))
        return path.toUtf8();
    QByteArray bytes;
    bytes.reserve(path.size() * 3);
    qsizetype textStart = 0;
    for (qsizetype at = 0; at < path.size(); ++at) {
        if (!IsEscape(path.at(at)))
            continue;
        bytes += QStringView(path).sliced(textStart, at - textStart).toUtf8();
        bytes += static_cast<char>(path.at(at).unicode() - kEscapeBase);
        textStart = at + 1;
    }
    bytes += QStringView(path).sliced(textStart).toUtf8();
    return bytes;
}

bool QtSpells(const QString& path) {
    return std::none_of(path.cbegin(), path.cend(), IsEscape);
}

QUrl LocalFileUrl(const QString& path) {
    const QByteArray bytes = NativeName(path);
    if (QtSpells(path) || !bytes.startsWith('/'))
        return QUrl::fromLocalFile(path);
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"),
                             QUrl::StrictMode);
}

QString PathOfLocalFileUrl(const QUrl& url) {
    if (!url.isLocalFile())
        return {};
    // The path part alone: a file URL's host, when it has one, names this machine.
    return PathFromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QByteArray DataHomeBytes() {
    QByteArray home = qgetenv("XDG_DATA_HOME");
    if (!home.startsWith('/'))
        home = qgetenv("HOME") + QByteArrayLiteral("/.local/share");
    while (home.size() > 1 && home.endsWith('/'))
        home.chop(1);
    return home;
}

QString DataHome() {
    return PathFromNative(DataHomeBytes());
}
