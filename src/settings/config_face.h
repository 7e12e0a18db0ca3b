#pragma once
// Face names in the settings file are code page 932 bytes; the kit takes UTF-8.

#include <string>
#include <string_view>

// The UTF-8 form of a code page 932 byte string. An invalid or cut-off
// sequence gives the empty name, which the kit reads as its default face.
std::string Cp932ToUtf8(std::string_view cp932);
