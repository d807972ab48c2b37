// Whether the locale's character encoding is UTF-8, as the C library says.
#pragma once

bool LocaleIsUtf8();
