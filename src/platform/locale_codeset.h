// Whether the locale's character encoding is UTF-8, per nl_langinfo(CODESET).
#pragma once

bool LocaleIsUtf8();
