// The naming rule for definition files.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kDefaultMdfName = "QikPik.MDF";

// Appends ".MDF" unless the name already ends in exactly ".MDF" or ".mdf".
std::string AddMdfExtension(std::string_view name);
