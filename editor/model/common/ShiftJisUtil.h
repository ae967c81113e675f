#ifndef EDITOR_MODEL_COMMON_SHIFTJISUTIL_H
#define EDITOR_MODEL_COMMON_SHIFTJISUTIL_H

#include "kbl/base/Buffer.h"

// Width conversions of Shift-JIS (code page 932) text. The translation
// engine reads and writes its kana as half-width katakana, while the editor
// shows and stores full-width kana; these converters sit on both sides of
// every engine call.
//
// Every converter reads a 0-terminated Shift-JIS string, writes its result
// into `out->block` (doubling the block as often as needed), always puts a
// 0 behind it and returns the number of bytes written without that 0. A
// lead byte is 0x80-0x9F or 0xE0-0xFC; its trail byte is taken unexamined,
// and a lead byte that stands right before the terminator is dropped.

// 0xA1-0xDF: a half-width katakana or one of its punctuation marks.
bool isHalfWidthKana(unsigned char c);
// True when the two bytes merge into one voiced or semi-voiced letter: one of
// ｶ-ﾄ with ﾞ, or one of ﾊ-ﾎ with ﾞ or ﾟ. ｳﾞ is not a pair here, because only
// katakana has a letter for it.
bool isVoicedHalfKanaPair(unsigned char first, unsigned char second);

// Half-width katakana into full-width hiragana, voiced marks merged.
unsigned halfKanaToHiragana(const char* s, KBL::Buffer* out);
// Half-width katakana into full-width katakana, voiced marks merged, ｳﾞ into ヴ.
unsigned halfKanaToKatakana(const char* s, KBL::Buffer* out);
// As halfKanaToHiragana, and ASCII digits and letters become full-width.
unsigned halfToFullWidth(const char* s, KBL::Buffer* out);
// Full-width kana and their punctuation into half-width katakana; a voiced
// letter becomes two bytes. ヵ, ヶ, ゐ, ゑ, ヰ and ヱ have no half-width form
// and stay.
unsigned fullKanaToHalfWidth(const char* s, KBL::Buffer* out);
// As fullKanaToHalfWidth, and full-width ASCII forms become ASCII.
unsigned fullToHalfWidthKana(const char* s, KBL::Buffer* out);

#endif
