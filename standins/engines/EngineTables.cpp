#include "EngineTables.h"

namespace standin {

const KanaCells kKanaCells[] = {
    {"\xb1", "A"}, // ア
    {"\xb2", "B"}, // イ
    {"\xb3", "C"}, // ウ
    {"\xb4", "F"}, // エ
    {"\xb5", "I"}, // オ
    {"\xb6", "*"}, // カ
    {"\xb7", "<"}, // キ
    {"\xb8", "%"}, // ク
    {"\xb9", "$"}, // ケ
    {"\xba", "["}, // コ
    {"\xbb", ":"}, // サ
    {"\xbc", "\\"}, // シ
    {"\xbd", "?"}, // ス
    {"\xbe", "]"}, // セ
    {"\xbf", "W"}, // ソ
    {"\xc0", "O"}, // タ
    {"\xc1", "R"}, // チ
    {"\xc2", "N"}, // ツ
    {"\xc3", "Q"}, // テ
    {"\xc4", "T"}, // ト
    {"\xc5", "K"}, // ナ
    {"\xc6", "L"}, // ニ
    {"\xc7", "M"}, // ヌ
    {"\xc8", "P"}, // ネ
    {"\xc9", "S"}, // ノ
    {"\xca", "U"}, // ハ
    {"\xcb", "V"}, // ヒ
    {"\xcc", "X"}, // フ
    {"\xcd", "&"}, // ヘ
    {"\xce", "!"}, // ホ
    {"\xcf", "Z"}, // マ
    {"\xd0", "("}, // ミ
    {"\xd1", "Y"}, // ム
    {"\xd2", "="}, // メ
    {"\xd3", ")"}, // モ
    {"\xd4", "/"}, // ヤ
    {"\xd5", "+"}, // ユ
    {"\xd6", ">"}, // ヨ
    {"\xd7", "E"}, // ラ
    {"\xd8", "H"}, // リ
    {"\xd9", "D"}, // ル
    {"\xda", "G"}, // レ
    {"\xdb", "J"}, // ロ
    {"\xdc", "'"}, // ワ
    {"\xa6", "9"}, // ヲ
    {"\xdd", "0"}, // ン
    {"\xaf", "1"}, // ッ
    {"\xb0", "3"}, // ー
    {"\xb6\xde", "\"*"}, // ガ
    {"\xb7\xde", "\"<"}, // ギ
    {"\xb8\xde", "\"%"}, // グ
    {"\xb9\xde", "\"$"}, // ゲ
    {"\xba\xde", "\"["}, // ゴ
    {"\xbb\xde", "\":"}, // ザ
    {"\xbc\xde", "\"\\"}, // ジ
    {"\xbd\xde", "\"?"}, // ズ
    {"\xbe\xde", "\"]"}, // ゼ
    {"\xbf\xde", "\"W"}, // ゾ
    {"\xc0\xde", "\"O"}, // ダ
    {"\xc1\xde", "\"R"}, // ヂ
    {"\xc2\xde", "\"N"}, // ヅ
    {"\xc3\xde", "\"Q"}, // デ
    {"\xc4\xde", "\"T"}, // ド
    {"\xca\xde", "\"U"}, // バ
    {"\xcb\xde", "\"V"}, // ビ
    {"\xcc\xde", "\"X"}, // ブ
    {"\xcd\xde", "\"&"}, // ベ
    {"\xce\xde", "\"!"}, // ボ
    {"\xca\xdf", ",U"}, // パ
    {"\xcb\xdf", ",V"}, // ピ
    {"\xcc\xdf", ",X"}, // プ
    {"\xcd\xdf", ",&"}, // ペ
    {"\xce\xdf", ",!"}, // ポ
    {"\xb3\xde", "\"C"}, // ヴ
    {"\xb7\xac", "@*"}, // キャ
    {"\xb7\xad", "@%"}, // キュ
    {"\xb7\xae", "@["}, // キョ
    {"\xb7\xaa", "@$"}, // キェ
    {"\xbc\xac", "@:"}, // シャ
    {"\xbc\xad", "@?"}, // シュ
    {"\xbc\xae", "@W"}, // ショ
    {"\xbc\xaa", "@]"}, // シェ
    {"\xc1\xac", "@O"}, // チャ
    {"\xc1\xad", "@N"}, // チュ
    {"\xc1\xae", "@T"}, // チョ
    {"\xc1\xaa", "@Q"}, // チェ
    {"\xc6\xac", "@K"}, // ニャ
    {"\xc6\xad", "@M"}, // ニュ
    {"\xc6\xae", "@S"}, // ニョ
    {"\xc6\xaa", "@P"}, // ニェ
    {"\xcb\xac", "@U"}, // ヒャ
    {"\xcb\xad", "@X"}, // ヒュ
    {"\xcb\xae", "@!"}, // ヒョ
    {"\xcb\xaa", "@&"}, // ヒェ
    {"\xd0\xac", "@Z"}, // ミャ
    {"\xd0\xad", "@Y"}, // ミュ
    {"\xd0\xae", "@)"}, // ミョ
    {"\xd8\xac", "@E"}, // リャ
    {"\xd8\xad", "@D"}, // リュ
    {"\xd8\xae", "@J"}, // リョ
    {"\xb7\xde\xac", "^*"}, // ギャ
    {"\xb7\xde\xad", "^%"}, // ギュ
    {"\xb7\xde\xae", "^["}, // ギョ
    {"\xbc\xde\xac", "^:"}, // ジャ
    {"\xbc\xde\xad", "^?"}, // ジュ
    {"\xbc\xde\xae", "^W"}, // ジョ
    {"\xbc\xde\xaa", "^]"}, // ジェ
    {"\xc1\xde\xac", "^O"}, // ヂャ
    {"\xc1\xde\xad", "^N"}, // ヂュ
    {"\xc1\xde\xae", "^T"}, // ヂョ
    {"\xcb\xde\xac", "^U"}, // ビャ
    {"\xcb\xde\xad", "^X"}, // ビュ
    {"\xcb\xde\xae", "^!"}, // ビョ
    {"\xcb\xdf\xac", ".U"}, // ピャ
    {"\xcb\xdf\xad", ".X"}, // ピュ
    {"\xcb\xdf\xae", ".!"}, // ピョ
    {"\xb8\xa7", "5*"}, // クァ
    {"\xb8\xa8", "5<"}, // クィ
    {"\xb8\xaa", "5$"}, // クェ
    {"\xb8\xab", "5["}, // クォ
    {"\xc3\xa8", "@R"}, // ティ
    {"\xc3\xad", ".N"}, // テュ
    {"\xc4\xa9", "5N"}, // トゥ
    {"\xc2\xa7", "5O"}, // ツァ
    {"\xc2\xa8", "5R"}, // ツィ
    {"\xc2\xaa", "5Q"}, // ツェ
    {"\xc2\xab", "5T"}, // ツォ
    {"\xcc\xa7", "5U"}, // ファ
    {"\xcc\xa8", "5V"}, // フィ
    {"\xcc\xaa", "5&"}, // フェ
    {"\xcc\xab", "5!"}, // フォ
    {"\xb8\xde\xa7", "4*"}, // グァ
    {"\xb8\xde\xa8", "4<"}, // グィ
    {"\xb8\xde\xaa", "4$"}, // グェ
    {"\xb8\xde\xab", "4["}, // グォ
    {"\xc3\xde\xa8", "^R"}, // ディ
    {"\xc3\xde\xad", "_N"}, // デュ
    {"\xb3\xde\xa7", "4U"}, // ヴァ
    {"\xb3\xde\xa8", "4V"}, // ヴィ
    {"\xb3\xde\xaa", "4&"}, // ヴェ
    {"\xb3\xde\xab", "4!"}, // ヴォ
    {"\xb2\xaa", "@F"}, // イェ
    {"\xb3\xa8", "5B"}, // ウィ
    {"\xb3\xaa", "5F"}, // ウェ
    {"\xb3\xab", "5I"}, // ウォ
    {"\xb3\xde\xae", "_>"}, // ヴョ
    {"\xbd\xa8", "@\\"}, // スィ
    {"\xbd\xde\xa8", "^\\"}, // ズィ
    {"\xc4\xde\xa9", "4N"}, // ドゥ
    {"\xcc\xad", ".+"}, // フュ
    {"\xcc\xae", ".>"}, // フョ
    {"\xb3\xde\xad", "_+"}, // ヴュ
};
const unsigned kKanaCellCount = sizeof(kKanaCells) / sizeof(kKanaCells[0]);

const char* const kHiraganaHalf[0x82F1 - 0x829F + 1] = {
    "\xa7", "\xb1", "\xa8", "\xb2", "\xa9", "\xb3", "\xaa", "\xb4",
    "\xab", "\xb5", "\xb6", "\xb6\xde", "\xb7", "\xb7\xde", "\xb8", "\xb8\xde",
    "\xb9", "\xb9\xde", "\xba", "\xba\xde", "\xbb", "\xbb\xde", "\xbc", "\xbc\xde",
    "\xbd", "\xbd\xde", "\xbe", "\xbe\xde", "\xbf", "\xbf\xde", "\xc0", "\xc0\xde",
    "\xc1", "\xc1\xde", "\xaf", "\xc2", "\xc2\xde", "\xc3", "\xc3\xde", "\xc4",
    "\xc4\xde", "\xc5", "\xc6", "\xc7", "\xc8", "\xc9", "\xca", "\xca\xde",
    "\xca\xdf", "\xcb", "\xcb\xde", "\xcb\xdf", "\xcc", "\xcc\xde", "\xcc\xdf", "\xcd",
    "\xcd\xde", "\xcd\xdf", "\xce", "\xce\xde", "\xce\xdf", "\xcf", "\xd0", "\xd1",
    "\xd2", "\xd3", "\xac", "\xd4", "\xad", "\xd5", "\xae", "\xd6",
    "\xd7", "\xd8", "\xd9", "\xda", "\xdb", "\xdc", "\xdc", "\xb2",
    "\xb4", "\xa6", "\xdd",
};

const char* const kKatakanaHalf[0x8396 - 0x8340 + 1] = {
    "\xa7", "\xb1", "\xa8", "\xb2", "\xa9", "\xb3", "\xaa", "\xb4",
    "\xab", "\xb5", "\xb6", "\xb6\xde", "\xb7", "\xb7\xde", "\xb8", "\xb8\xde",
    "\xb9", "\xb9\xde", "\xba", "\xba\xde", "\xbb", "\xbb\xde", "\xbc", "\xbc\xde",
    "\xbd", "\xbd\xde", "\xbe", "\xbe\xde", "\xbf", "\xbf\xde", "\xc0", "\xc0\xde",
    "\xc1", "\xc1\xde", "\xaf", "\xc2", "\xc2\xde", "\xc3", "\xc3\xde", "\xc4",
    "\xc4\xde", "\xc5", "\xc6", "\xc7", "\xc8", "\xc9", "\xca", "\xca\xde",
    "\xca\xdf", "\xcb", "\xcb\xde", "\xcb\xdf", "\xcc", "\xcc\xde", "\xcc\xdf", "\xcd",
    "\xcd\xde", "\xcd\xdf", "\xce", "\xce\xde", "\xce\xdf", "\xcf", "\xd0", "",
    "\xd1", "\xd2", "\xd3", "\xac", "\xd4", "\xad", "\xd5", "\xae",
    "\xd6", "\xd7", "\xd8", "\xd9", "\xda", "\xdb", "\xdc", "\xdc",
    "\xb2", "\xb4", "\xa6", "\xdd", "\xb3\xde", "\xb6", "\xb9",
};

} // namespace standin
