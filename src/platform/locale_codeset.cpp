/*
 * Compares the current locale's codeset name exactly with "UTF-8"; null counts as no.
 */
#include "platform/locale_codeset.h"

#include <langinfo.h>

#include <cstring>

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && std::strcmp(codeset, "UTF-8") == 0;
}
