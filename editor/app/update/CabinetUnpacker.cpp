/*
 * Holds the message formats for a cabinet that cannot be unpacked.
 */
#include "editor/app/update/CabinetUnpacker.h"

const char16_t kCabinetSetupFailed[] = u"FDIコンテキストの作成に失敗しました。 ErrorCode %d";
const char16_t kCabinetCopyFailed[] = u"ファイルのコピーに失敗しました。 ErrorCode %d";
