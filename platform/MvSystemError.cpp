/*
 * Turns an error number into the system's text and wraps that in a three-line report, with a fixed
 * sentence when there is no text.
 */
#include "MvSystemError.h"

#include <cstring>

namespace {

constexpr qsizetype MaxErrorText = 4096;

// strerror_r comes in two flavours; both end up here as a plain C string.
[[maybe_unused]] const char* MessageText(int result, const char* buffer)
{
    // Here the return value is a status: 0 means the text is in the buffer.
    return result == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* MessageText(const char* result, const char*)
{
    // The GNU form may return a fixed string and leave the buffer unused, so the pointer counts.
    return result;
}

} // namespace

QString SystemErrorText(int code)
{
    char buffer[512] = {};
    const char* message = MessageText(strerror_r(code, buffer, sizeof buffer), buffer);
    return message ? QString::fromLocal8Bit(message) : QString();
}

QString FormatSystemError(const QString& what, int code)
{
    const QString message = SystemErrorText(code);
    if (message.isEmpty())
        return QStringLiteral("Can't prepare error information's");
    QString text = QStringLiteral("ERROR: API    = %1.\n   error code = %2.\n   message    = %3\n")
                       .arg(what)
                       .arg(code)
                       .arg(message);
    return text.left(MaxErrorText);
}
