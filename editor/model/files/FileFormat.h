#ifndef EDITOR_MODEL_FILES_FILEFORMAT_H
#define EDITOR_MODEL_FILES_FILEFORMAT_H

#include "editor/model/files/PathString.h"

// What kind of file a document came from or goes to. The model keeps one
// with its file; the open and save dialogs fill it in.
class FileFormat {
public:
    enum Category { NativeDocument = 0, BrailleFile = 1, TextImport = 2, Html = 3, StructuredText = 4,
                    UnknownCategory = 5 };
    enum Id { Vrf3 = 0, Vrf2, Vrf, Dyx, Brl, Bse, Nab, Bet, Bes, Ble, Ld, Txt, HtmlFile, Xml, Sbtif,
              PluginImport, Unknown };

    FileFormat() = default;
    void assign(const FileFormat& other) { *this = other; }

    int category = UnknownCategory;
    int formatId = Unknown;
    int pluginFilter = 0;
    // Kept last: saving refuses while it is set.
    unsigned char readOnly = 0;
};

// A request to open or save a document file: the format plus the options of
// the dialog that made it.
class DocFileSpec : public FileFormat {
public:
    enum Direction { Save = 1, Open = 2 };

    // A save request of the unknown format.
    void initForSave() { *this = DocFileSpec(); direction = Save; }
    // An open request of the given format.
    void initForOpenAs(int id) {
        *this = DocFileSpec();
        direction = Open;
        formatId = id;
    }

    int direction = 0;
    int encoding = 1;        // text saves: 1 Shift_JIS ... 9 UCS-4 little-endian
    int lineEndOrLang = 1;   // text saves: 1 CR LF, 2 LF, 3 CR; opens: the language
    int outputLayer = 0;     // text saves: 0 text, 1 kana, 2 braille
    bool import = false;
    bool keepUntitled = false;
    bool hasPageSizes = false;
    int pageLines[3] = {0, 0, 0};
    int pageColumns[3] = {0, 0, 0};
    bool commandLineTranslator = false;
    bool hasTemplate = false;
    PathString templatePath;
};

#endif
