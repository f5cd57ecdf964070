#include "core/utf8_locale.h"

#include <QByteArray>

#include <clocale>
#include <cstdlib>

namespace mv {

void preferUtf8Locale()
{
    const char* ctype = std::setlocale(LC_CTYPE, "");
    const QByteArray name = ctype ? QByteArray(ctype) : QByteArray("C");
    if (name != "C" && name != "POSIX")
        return;
    // LC_ALL outranks every other variable, so a C there is replaced; otherwise only the character
    // type changes and the user's other categories stay.
    const char* variable = std::getenv("LC_ALL") && *std::getenv("LC_ALL") ? "LC_ALL" : "LC_CTYPE";
    setenv(variable, "C.UTF-8", 1);
    std::setlocale(LC_CTYPE, "");
}

} // namespace mv
