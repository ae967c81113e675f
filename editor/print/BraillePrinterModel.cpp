/*
 * Describes the printer models by a table whose row position is the stored printer type, and
 * answers questions about a type from its row. The group tests go through inGroup and
 * printerModelById, so a type outside the table belongs to no group. The rest turns stored paper
 * settings into the lists a user chooses from and into the length and side codes that
 * BraillePrintJob::run works with. Rows and name arrays are tied to stored numbers by position, so
 * reordering them changes what existing settings mean.
 */
#include "editor/print/BraillePrinterModel.h"

#include "editor/print/ModelSequences.h"

namespace {

const unsigned kInk = kGroupInkLine;
// Kana models carry the ink bit as well, so hasInkLine is true for them too. Emprint's kana row
// sets the kana bit alone.
const unsigned kKana = kGroupInkLine | kGroupKanaLine;

} // namespace

// Names are Shift_JIS; each is shown in the comment after it.
const BraillePrinterModel printerModelTable[kPrinterModelCount + 1] = {
    {"NABCC(generic)", 0, 3, 0, 2, 0, &Sequences::kPlain},
    {"ET\x81""E\x83W\x83\x85\x83\x8A\x83G\x83""b\x83g \x83""C\x83\x93\x83^\x81[\x83|\x83""C\x83\x93\x83g", 6, 2, 0, 2, 0,
     &Sequences::kEtInterpoint}, // ET・ジュリエット インターポイント
    {"ET \x81""E\x83W\x83\x85\x83\x8A\x83G\x83""b\x83g \x83""C\x83\x93\x83^\x81[\x83\x89\x83""C\x83\x93", 6, 2, 0, 2, 0,
     &Sequences::kEtInterline}, // ET ・ジュリエット インターライン
    {"\x83G\x83x\x83\x8C\x83X\x83g\x81""EBASIC-D \x83""C\x83\x93\x83^\x81[\x83|\x83""C\x83\x93\x83g", 0, 2, 0, 2, 0,
     &Sequences::kEverestInterpoint}, // エベレスト・BASIC-D インターポイント
    {"\x83G\x83x\x83\x8C\x83X\x83g\x81""EBASIC-D \x83""C\x83\x93\x83^\x81[\x83\x89\x83""C\x83\x93", 0, 2, 0, 2, 0,
     &Sequences::kEverestInterline}, // エベレスト・BASIC-D インターライン
    {"\x83o\x81[\x83T\x83|\x83""C\x83\x93\x83gU", 6, 0, 0, 2, 0, &Sequences::kVersaPointU}, // バーサポイントU
    {"\x83o\x81[\x83T\x83|\x83""C\x83\x93\x83gJ", 6, 1, 0, 2, 0, &Sequences::kVersaPointJ}, // バーサポイントJ
    {"ESA721", 0, 1, 0, 2, 0, &Sequences::kEsa721},
    {"BT5000", 0, 0, 0, 2, 0, &Sequences::kBt5000},
    {"BT3000", 0, 1, 0, 2, 0, &Sequences::kBt3000},
    {"TP32", 0, 1, 0, 2, 0, &Sequences::kTp32},
    {"\x83u\x83\x8C\x83""C\x83\x8D\x83R\x83\x81\x83""b\x83g", 6, 1, 0, 2, 0, &Sequences::kComet}, // ブレイロコメット
    {"\x83""e\x83""B\x81[\x83\x8B\x83x\x81[\x83^X3", 6, 0, 0, 2, 0, &Sequences::kThiel}, // ティールベータX3
    {"BT2000", 0, 1, 0, 2, 0, &Sequences::kBt2000},
    {"BT2000\x89\xBC\x96\xBC\x95t\x82\xAB", 0, 0, 64, 1, kKana, &Sequences::kBt2000Kana}, // BT2000仮名付き
    {"BMP320", 2, 1, 0, 2, 0, &Sequences::kBmp320},
    {"BMP320\x96n\x8E\x9A\x95t\x82\xAB", 2, 0, 64, 0, kInk | kGroupBmp320Ink, &Sequences::kBmp320Ink}, // BMP320墨字付き
    {"BMP320\x89\xBC\x96\xBC\x95t\x82\xAB", 2, 0, 64, 1, kKana | kGroupBmp320Ink, &Sequences::kBmp320Ink}, // BMP320仮名付き
    {"DOG-Multi", 5, 1, 0, 2, kGroupDogMulti, &Sequences::kDogMulti},
    {"DOG-Multi\x96n\x8E\x9A\x95t\x82\xAB", 5, 0, 64, 0, kInk | kGroupDogMulti, &Sequences::kDogMultiInk}, // DOG-Multi墨字付き
    {"DOG-Multi\x89\xBC\x96\xBC\x95t\x82\xAB", 5, 0, 64, 1, kKana | kGroupDogMulti, &Sequences::kDogMultiInk}, // DOG-Multi仮名付き
    {"BT-201", 2, 1, 0, 2, kGroupBt201, &Sequences::kBt201},
    {"BT-201\x96n\x8E\x9A\x95t\x82\xAB", 2, 0, 64, 0, kInk | kGroupBt201, &Sequences::kBt201Ink}, // BT-201墨字付き
    {"BT-201\x89\xBC\x96\xBC\x95t\x82\xAB", 2, 0, 64, 1, kKana | kGroupBt201, &Sequences::kBt201Ink}, // BT-201仮名付き
    {"ESA919", 2, 2, 0, 2, 0, &Sequences::kEsa919},
    {"Tiger\x81i\x83\x8C\x83K\x83V\x81[\x81j", 0, 3, 0, 2, 0, &Sequences::kPlain}, // Tiger（レガシー）
    {"Emprint", 10, 0, 0, 2, kGroupEmprint, &Sequences::kPlain},
    // The Emprint models with ink or kana lines draw them themselves, so no
    // companion line is read for them and no column limit is checked.
    {"Emprint\x96n\x8E\x9A\x95t\x82\xAB", 10, 0, 0, 0, kGroupEmprint, &Sequences::kPlain}, // Emprint墨字付き
    {"Emprint\x89\xBC\x96\xBC\x95t\x82\xAB", 10, 0, 0, 1, kGroupKanaLine | kGroupEmprint,
     &Sequences::kPlain}, // Emprint仮名付き
    {"Tiger Max/Cub/Cub Jr.", 10, 0, 0, 2, kGroupEmprint, &Sequences::kPlain},
    {"DOG-Multi Super", 5, 1, 0, 2, kGroupDogMulti, &Sequences::kDogMulti},
    {"DOG-Multi Super\x96n\x8E\x9A\x95t\x82\xAB", 5, 0, 64, 0, kInk | kGroupDogMulti | kGroupInkImage,
     &Sequences::kDogMultiSuperInk}, // DOG-Multi Super墨字付き
    {"DOG-Multi Super\x89\xBC\x96\xBC\x95t\x82\xAB", 5, 0, 64, 1, kKana | kGroupDogMulti | kGroupInkImage,
     &Sequences::kDogMultiSuperInk}, // DOG-Multi Super仮名付き
    {"ESA300Pro", 0, 1, 0, 2, 0, &Sequences::kEsa300Pro},
    {"INDEX BASIC-D V4 \x83""C\x83\x93\x83^\x81[\x83|\x83""C\x83\x93\x83g", 0, 2, 0, 2, 0,
     &Sequences::kIndexInterpoint}, // INDEX BASIC-D V4 インターポイント
    {"INDEX BASIC-D V4 \x83""C\x83\x93\x83^\x81[\x83\x89\x83""C\x83\x93", 0, 2, 0, 2, 0,
     &Sequences::kIndexInterline}, // INDEX BASIC-D V4 インターライン
    {nullptr, 0, 0, 0, 0, 0, nullptr},
};

// The returned pointer is into the static table and need not be freed. Walking up to the null
// name, rather than indexing, gives null for a number past the last row.
const BraillePrinterModel* printerModelById(int id) {
    if (id < 0)
        return nullptr;
    int position = 0;
    for (const BraillePrinterModel* m = printerModelTable; m->name != nullptr; ++m, ++position)
        if (position == id)
            return m;
    return nullptr;
}

namespace {

bool inGroup(int id, unsigned group) {
    const BraillePrinterModel* m = printerModelById(id);
    // One shared bit is enough, so a group value made of several bits would match a model that has
    // just one of them.
    return m != nullptr && (m->groups & group) != 0;
}

} // namespace

bool hasInkLine(int id) { return inGroup(id, kGroupInkLine); }
// A model can have a kana line without counting in hasInkLine: type 28 does, while type 17 is in
// both groups.
bool printerHasKanaLine(int id) { return inGroup(id, kGroupKanaLine); }
bool isBmp320Ink(int id) { return inGroup(id, kGroupBmp320Ink); }
// Covers types 18 to 20 and 30 to 32. printFile uses it to choose how the page end between passes
// is sent.
bool isDogMulti(int id) { return inGroup(id, kGroupDogMulti); }
bool isBt201Model(int id) { return inGroup(id, kGroupBt201); }
// Includes type 29, the newer Tiger, but not the legacy type 25, which BraillePrintJob::run prints
// as type 0.
bool isEmprintFamily(int id) { return inGroup(id, kGroupEmprint); }
bool drawsInkImages(int id) { return inGroup(id, kGroupInkImage); }

// Apart from the default at 0, entry i names i + 9 inches, the same step that paperLengthCode
// adds.
const char* const paperLengthNames[7] = {
    "\x83v\x83\x8A\x83\x93\x83^\x8A\xF9\x92\xE8\x92l", // プリンタ既定値
    "\x82P\x82O", "\x82P\x82P", "\x82P\x82Q", "\x82P\x82R", "\x82P\x82S", "\x82P\x82T", // １０ to １５
};
const char* const paperSizeNames[4] = {
    "\x83v\x83\x8A\x83\x93\x83^\x8A\xF9\x92\xE8\x92l", "A4", "B5", "\x82P\x82O", // プリンタ既定値 A4 B5 １０
};
// kLists in methodChoices refers to these by index, so a new entry belongs at the end.
const char* const paperSetNames[3] = {
    "\x95\xD0\x96\xCA",                 // 片面
    "\x8E\xE8\x93\xAE\x97\xBC\x96\xCA", // 手動両面
    "\x97\xBC\x96\xCA",                 // 両面
};

std::vector<const char*> paperLengthChoices(const BraillePrinterModel& model) {
    // One number holds both the kind of list and its last entry: below 10 it is an index into the
    // lengths, from 10 on an index into the sizes plus 10.
    const bool sizes = model.paperLengthList >= 10;
    const char* const* names = sizes ? paperSizeNames : paperLengthNames;
    const int count = sizes ? 4 : 7;
    const int last = sizes ? model.paperLengthList - 10 : model.paperLengthList;
    std::vector<const char*> out;
    // A value of 2 gives the default, 10 and 11 inches; 6 gives all seven lengths; 10 gives just
    // the default. The count stops a larger value from reading past the names, and a negative one
    // gives an empty list.
    for (int i = 0; i <= last && i < count; ++i)
        out.push_back(names[i]);
    return out;
}

std::vector<const char*> methodChoices(const BraillePrinterModel& model) {
    // The entries of paperSetNames each list offers, -1 ending a row.
    static const int kLists[5][4] = {
        {0, -1}, {0, 1, -1}, {0, 2, -1}, {0, 1, 2, -1}, {2, -1},
    };
    std::vector<const char*> out;
    // A list number without a row gives no choices rather than a read outside kLists.
    if (model.methodList < 0 || model.methodList > 4)
        return out;
    for (const int* e = kLists[model.methodList]; *e >= 0; ++e)
        out.push_back(paperSetNames[*e]);
    return out;
}

int paperLengthCode(int braillePaper) {
    // Indexes 1 to 6 name 10 to 15 inches. The sequences are written for
    // inches, so 14 and 15 inches go as 14 and 15 as well.
    if (braillePaper >= 1 && braillePaper <= 6)
        return braillePaper + 9;
    // 0, the printer's default, and values above 6 go through unchanged.
    return braillePaper;
}

int sideMode(int braillePaperSet) {
    // The first three follow paperSetNames: one side is mode 1, manual both sides 2 and automatic
    // both sides 5. Stored values 3 and 4 have no name there but still select modes 3 and 4.
    static const int kModes[5] = {1, 2, 5, 3, 4};
    if (braillePaperSet < 0 || braillePaperSet > 4)
        return -1;
    return kModes[braillePaperSet];
}
