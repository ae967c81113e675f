#ifndef EDITOR_MODEL_SETTINGS_SETTINGSTABLES_H
#define EDITOR_MODEL_SETTINGS_SETTINGSTABLES_H

#include "editor/model/settings/Profile.h"

// The editor's settings tables. Each list below is the one source of a
// table's rows and of the id names: X(value name, id, default text), in
// table order. Stored value names keep their spellings, misspellings
// included, because users' registries hold them. Defaults are Shift-JIS.
//
// A table may give one id to two rows; lookup then reaches the later row.
// Ids 20 and 21 reach ButtonSize and VrnmenuDebug; the toolbar stops at the
// first empty button long before Button20.

#define VOREL_BASE_SETTINGS(X) \
    X(Instdir, 0, "") \
    X(BrPrinterSettingP, 3, "1") \
    X(MaximizeWhenDocOpenP, 4, "0")

// NDW_DefaultTemplateNum, the new-document wizard's default template
// number, has an id of its own (96): sharing 95 with BrailleDicMenu would
// let the menu setting answer for it.
#define VOREL_APP_SETTINGS(X) \
    X(Button00, 0, "FILE_NEW") \
    X(Button01, 1, "FILE_OPEN") \
    X(Button02, 2, "FILE_SAVE") \
    X(Button03, 3, "FILE_SAVE_AS") \
    X(Button04, 4, "PRINT_BRAILLE") \
    X(Button05, 5, "EDIT_UNDO") \
    X(Button06, 6, "EDIT_CUT") \
    X(Button07, 7, "EDIT_COPY") \
    X(Button08, 8, "EDIT_PASTE") \
    X(Button09, 9, "EDIT_REMOVE") \
    X(Button10, 10, "") \
    X(Button11, 11, "") \
    X(Button12, 12, "") \
    X(Button13, 13, "") \
    X(Button14, 14, "") \
    X(Button15, 15, "") \
    X(Button16, 16, "") \
    X(Button17, 17, "") \
    X(Button18, 18, "") \
    X(Button19, 19, "") \
    X(Button20, 20, "") \
    X(Button21, 21, "") \
    X(Button22, 22, "") \
    X(Button23, 23, "") \
    X(Button24, 24, "") \
    X(Button25, 25, "") \
    X(Button26, 26, "") \
    X(Button27, 27, "") \
    X(Button28, 28, "") \
    X(Button29, 29, "") \
    X(ButtonSize, 20, "auto") \
    X(VrnmenuDebug, 21, "0") \
    X(TextTopMergin, 50, "1500") \
    X(TextBottomMergin, 51, "1500") \
    X(TextLeftMergin, 52, "1500") \
    X(TextRightMergin, 53, "1500") \
    X(BraillePrinter, 54, "0") \
    X(BraillePaper, 55, "0") \
    X(BraillePaperSet, 56, "0") \
    X(BraillePort, 57, "0") \
    X(BraillePrName, 58, "0") \
    X(SumiPrinter, 88, "") \
    X(LastOpenDir, 59, "") \
    X(RegistorySetVersion, 60, "0") \
    X(LastSettingProprtyTab, 61, "0") \
    X(UserTemplateNum, 63, "0") \
    X(DefaultTemplateNum, 64, "9") \
    X(Dump, 62, "0") \
    X(UseMsaa, 65, "0") \
    X(ConvParamTemplateNum, 66, "9") \
    X(ConvParamLineSync, 67, "0") \
    X(ConvParamDetailType, 68, "0") \
    X(BrailleTestPrintLines, 91, "18") \
    X(BrailleTestPrintColumn, 92, "32") \
    X(EmpritTopMergin, 150, "1500") \
    X(EmpritLeftMergin, 151, "1000") \
    X(TigerTopMergin, 184, "1000") \
    X(TigerLeftMergin, 185, "0") \
    X(EmprintPrName, 152, "") \
    X(EmprintPrPort, 153, "") \
    X(EmprintTextPoint, 178, "11") \
    X(EmprintTextColor, 179, "0") \
    X(EmprintH1Point, 154, "16") \
    X(EmprintH1Color, 155, "1") \
    X(EmprintH2Point, 156, "14") \
    X(EmprintH2Color, 157, "1") \
    X(EmprintH3Point, 158, "12") \
    X(EmprintH3Color, 159, "1") \
    X(EmprintH4Point, 160, "11") \
    X(EmprintH4Color, 161, "1") \
    X(EmprintHeaderPoint, 162, "11") \
    X(EmprintHeaderColor, 163, "2") \
    X(EmprintFooterPoint, 164, "11") \
    X(EmprintFooterColor, 165, "2") \
    X(EmprintLI1Point, 166, "11") \
    X(EmprintLI1Color, 167, "0") \
    X(EmprintLI2Point, 168, "11") \
    X(EmprintLI2Color, 169, "0") \
    X(EmprintLI3Point, 170, "11") \
    X(EmprintLI3Color, 171, "0") \
    X(EmprintHRPoint, 172, "11") \
    X(EmprintHRColor, 173, "0") \
    X(EmprintIndexPoint, 174, "11") \
    X(EmprintIndexColor, 175, "0") \
    X(EmprintTitlePoint, 176, "18") \
    X(EmprintTitleColor, 177, "2") \
    X(EmprintSumiPos, 180, "1") \
    X(DogmultiSumijiYokoBaikaku, 181, "0") \
    X(DogmultiSumijiTateBaikaku, 182, "0") \
    X(DogmultiSumijiUe, 183, "0") \
    X(EmprintSpace, 187, "1360") \
    X(TigerSpace, 186, "1400") \
    X(EmprintTextOffset, 188, "0") \
    X(BasicV4InterPointHaba, 189, "0") \
    X(FormatterDiagnostic, 89, "0") \
    X(TestPopup, 90, "0") \
    X(NDW_Method, 69, "0") \
    X(NDW_Lang, 70, "2") \
    X(NDW_TextColumn, 71, "74") \
    X(NDW_TextLine, 72, "60") \
    X(NDW_KanaColumn, 73, "74") \
    X(NDW_KanaLine, 74, "60") \
    X(NDW_BrColumn, 75, "32") \
    X(NDW_BrLine, 76, "18") \
    X(NDW_DefaultTemplateNum, 96, "9") \
    X(OPN_Index, 93, "1") \
    X(RSW_TargetIsAllP, 77, "1") \
    X(RSW_RemoveCharP, 78, "1") \
    X(RSW_RemoveNlP, 79, "1") \
    X(RSW_RemoveHalfSpP, 80, "1") \
    X(RSW_RemoveZenSpP, 81, "0") \
    X(RSW_RemoveTabP, 82, "1") \
    X(RSW_KeepBeforeAfterSpP, 83, "1") \
    X(RSW_RemoveLineOption, 84, "1") \
    X(UpdateConnection, 85, "0") \
    X(UpdateUserProxyAddress, 86, "") \
    X(UpdateUserProxyPort, 87, "80") \
    X(BrailleDic, 94, "0") \
    X(BrailleDicMenu, 95, "0")

#define VOREL_EDITOR_SETTINGS(X) \
    X(AutoSave, 100, "1") \
    X(AutoSaveTime, 101, "15") \
    X(FileBackup, 102, "1") \
    X(FileSaveUndo, 103, "0") \
    X(FileLoadUndo, 104, "1") \
    X(ImportSynchroWarn, 107, "1") \
    X(AutoTransSpaceDel, 202, "0") \
    X(AutoTransFieldDel, 203, "0") \
    X(TenjiInputType, 204, "0") \
    X(EditorAutoTrans, 205, "1") \
    X(EditorErrorBeep, 206, "1") \
    X(CopyParaAttr, 208, "0") \
    X(AutoSetInfoLang, 209, "0") \
    X(UseImeReadInfo, 210, "1") \
    X(ConvertEndNotice, 211, "1") \
    X(DisableImeInBrailleLayer, 213, "1") \
    X(PermitUpMovingToTheHeader, 214, "1") \
    X(PermitDownMovingToTheHeader, 215, "1") \
    X(UseCorpusCorrection, 216, "1") \
    X(CorpusUnitTest, 217, "0") \
    X(UseCorpus30g, 218, "0") \
    X(Corpus30gDataDir, 219, "") \
    X(UseUndo, 300, "1") \
    X(UndoSizeUnlimited, 301, "1") \
    X(UndoSizeCount, 302, "100") \
    X(UndoCursorSelectAction, 303, "0") \
    X(AppToolBarButtonSize, 400, "auto") \
    X(ScaleDisplay, 401, "1") \
    X(ParaDisplay, 402, "1") \
    X(StatusDisplay, 404, "1") \
    X(LineLangDisplay, 406, "0") \
    X(LineSrcDisplay, 405, "0") \
    X(KanjiDisplay, 407, "1") \
    X(HiraganaDisplay, 408, "1") \
    X(BrailleDisplay, 409, "1") \
    X(TenjiFontSize, 410, "0") \
    X(DisplayNoFlicker, 411, "1") \
    X(DisplaySplitterVectY, 412, "1") \
    X(TabDisplay, 413, "1") \
    X(BookmarkDisplay, 414, "1") \
    X(PageNumDisplay, 415, "0") \
    X(PageLineDisplay, 416, "0") \
    X(ParaStyleDisplay, 249, "0") \
    X(TextFontName, 417, "FixedSys") \
    X(TextFontPoint, 418, "14") \
    X(BlockCursor, 419, "0") \
    X(TextColor, 420, "") \
    X(TrancelatedColor, 421, "") \
    X(CRColor, 422, "") \
    X(BackgroundColor, 423, "") \
    X(StaticBgColor, 424, "") \
    X(McpColor, 450, "") \
    X(NotedMcpColor, 451, "") \
    X(TouchedMcpColor, 452, "") \
    X(CorpusFixedColor, 453, "") \
    X(TenjiTruetype, 427, "0") \
    X(ConcaveBraille, 428, "0") \
    X(MsaaLineGuideSeparator, 500, ":") \
    X(MsaaLineGuideSrcAttr, 501, "\x83\x5C\x81\x5B\x83\x58\x8D\x73") \
    X(MsaaLineUpperNabcc, 502, "1") \
    X(MsaaSendLineName, 503, "0") \
    X(MsaaDummyLineValue, 504, "0") \
    X(ScreenReader, 600, "0")

// The text-import plug-ins.
#define VOREL_TEPI_SETTINGS(X) \
    X(Dll00, 0, "lorvat.dll") \
    X(Dll01, 1, "lorwen.dll") \
    X(Dll02, 2, "") \
    X(Dll03, 3, "") \
    X(Dll04, 4, "") \
    X(Dll05, 5, "") \
    X(Dll06, 6, "") \
    X(Dll07, 7, "") \
    X(Dll08, 8, "") \
    X(Dll09, 9, "") \
    X(Dll10, 10, "") \
    X(Dll11, 11, "") \
    X(Dll12, 12, "") \
    X(Dll13, 13, "") \
    X(Dll14, 14, "") \
    X(Dll15, 15, "") \
    X(Dll16, 16, "") \
    X(Dll17, 17, "") \
    X(Dll18, 18, "") \
    X(Dll19, 19, "") \
    X(Dll20, 20, "") \
    X(Dll21, 21, "") \
    X(Dll22, 22, "") \
    X(Dll23, 23, "") \
    X(Dll24, 24, "") \
    X(Dll25, 25, "") \
    X(Dll26, 26, "") \
    X(Dll27, 27, "") \
    X(Dll28, 28, "") \
    X(Dll29, 29, "") \
    X(DllNum, 30, "2")

#define VOREL_SETTING_ID(name, id, text) name = id,
namespace BaseSetting {
enum : unsigned { VOREL_BASE_SETTINGS(VOREL_SETTING_ID) };
}
namespace AppSetting {
enum : unsigned { VOREL_APP_SETTINGS(VOREL_SETTING_ID) };
}
namespace EditorSetting {
enum : unsigned { VOREL_EDITOR_SETTINGS(VOREL_SETTING_ID) };
}
namespace TepiSetting {
enum : unsigned { VOREL_TEPI_SETTINGS(VOREL_SETTING_ID) };
}
#undef VOREL_SETTING_ID

// The tables, each closed by a row with a null name.
extern const ProfileItem kBaseSettings[];
extern const ProfileItem kAppSettings[];
extern const ProfileItem kEditorSettings[];
extern const ProfileItem kTepiSettings[];

// Their keys. BASE and TEPI lie under HKEY_LOCAL_MACHINE and are read-only;
// App and Editor lie under HKEY_CURRENT_USER.
extern const char kBaseKey[];
extern const char kAppKey[];
extern const char kEditorKey[];
extern const char kTepiKey[];
// The short-text list of the user dictionary: a string list of at most
// 2048 bytes per text under HKEY_CURRENT_USER.
extern const char kUserDicKey[];
const unsigned kUserDicMaxLength = 2048;

// True when the stored App and Editor settings belong to this version: the
// App key opens and its value "RegistorySetVersion" reads exactly "0".
// Otherwise the editor starts from the defaults, and saving them writes a
// complete set of this version.
bool storedSettingsAreCurrent();

// The profiles in the form the editor uses them; the caller deletes each
// (App and Editor save themselves then).
RegistoryProfile* createBaseProfile();
RegistoryProfile* createAppProfile(bool load);
RegistoryProfile* createEditorProfile(bool load);
RegistoryProfile* createTepiProfile();

#endif
