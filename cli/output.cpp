#include "cli/output.h"

using namespace Qt::StringLiterals;

namespace mv::cli {

void writeLine(QIODevice& out, QStringView text, Encoding encoding)
{
    const std::optional<QByteArray> bytes = isLatin1(encoding) ? encode(text, encoding) : std::nullopt;
    out.write(bytes ? *bytes : text.toUtf8());
    out.write("\n", 1);
}

void writeError(QIODevice& err, const QString& message)
{
    err.write(u"mvcalc-cli: %1\n"_s.arg(message).toUtf8());
}

} // namespace mv::cli
