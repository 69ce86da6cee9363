// Who makes the program and where its users reach the maker: the lines that
// sign alert e-mails and written reports, and the address support messages
// go to ("Email Support...", an input issue sent to support). Kept in one
// place so that every signature and support message names the same
// address; the layers above take them from here.
//
// Constants only: safe from any thread.
#pragma once

// The product's name with its version, as captions, signatures and the
// settings folder write it; a macro as well, for captions made by joining
// literals ("Vexa 2.2 Configuration").
#define VEXA_PRODUCT_TITLE "Vexa 2.2"
inline constexpr const char* kProductTitle = VEXA_PRODUCT_TITLE;
inline constexpr const char* kProductWebAddress = "https://www.varnex.example/vexa/";
// A bare address; signatures write it after "mailto:".
inline constexpr const char* kSupportAddress = "support@varnex.example";
