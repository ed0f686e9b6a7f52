/*
 * Takes LC_CTYPE from the environment first and falls back to C.UTF-8 when that fails or its
 * codeset is not spelled exactly UTF-8.
 */
#include "platform/host/sdl/TextLocale.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace quillet {

namespace {

bool utf8CharacterTypes() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

bool useUtf8CharacterTypes() {
    if (std::setlocale(LC_CTYPE, "") && utf8CharacterTypes()) return true;
    return std::setlocale(LC_CTYPE, "C.UTF-8") && utf8CharacterTypes();
}

}  // namespace quillet
