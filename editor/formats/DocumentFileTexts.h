#ifndef EDITOR_FORMATS_DOCUMENTFILETEXTS_H
#define EDITOR_FORMATS_DOCUMENTFILETEXTS_H

// The texts of the document's file operations, as the exact Shift-JIS
// bytes the users see (each spelt out beside its text).

// %sのファイルが開けません。
extern const char kLoadCannotOpen[];
// %sのファイルが構文違反しています。
extern const char kLoadMalformed[];
// %sのファイルが壊れています。
extern const char kLoadBroken[];
// %s\nは旧Beta版で作られたファイルのため開けません。
extern const char kLoadOldBeta[];
// 名前を付けて保存
extern const char kSaveAsTitle[];
// 既に同名のファイルが編集中であるため保存できません。\n別のファイル名で保存してください。
extern const char kSameNameOpen[];
// 拡張段落情報が空です。
extern const char kNoParaExtension[];
// 複数候補インデックス情報がありません。
extern const char kNoCandidateInfo[];
// 複数候補インデックス情報
extern const char kCandidateCaption[];
// The layer labels of the candidate index dump, its bar and its seven
// field lines (hk, hkidx, zkidx, bridx, ce, zkce, brce).
extern const char* const kCandidateLayerLabels[3];
extern const char kCandidateBar[];
extern const char* const kCandidateFieldFormats[7];
// The save dialog's filters, name and pattern for the format ids 0 to 11.
extern const char* const kSaveFilters[24];

#endif
