#ifndef EDITOR_APP_USERDIC_USERDICTEXTS_H
#define EDITOR_APP_USERDIC_USERDICTEXTS_H

// The messages and captions of the user dictionary manager, in Shift-JIS.
namespace userdic {

extern const char kReenterWord[]; // 単語を入力しなおしてください
extern const char kReenterReading[]; // 読みを入力しなおしてください
extern const char kSameWordQuestion[]; // 単語と品詞が同じ登録があります。内容を変えますか？
extern const char kRecordLimit[]; // レコード数が限界です。
extern const char kEnterWordOrReading[]; // 単語もしくは読みを入力してください
extern const char kNoSuchEntryQuestion[]; // このような登録はありません。条件を変えますか？
extern const char kSearchNextQuestion[]; // 次に一致するものを検索しますか？
extern const char kNoMoreEntriesQuestion[]; // これ以上の登録はありません。条件を変えますか？
extern const char kDeleteQuestion[]; // この登録を削除しますか？
extern const char kSaveChangesQuestion[]; // 変更がありますが、辞書の変更をしますか？
extern const char kOutOfMemory[]; // メモリーが不足しているので終了します。
extern const char kFileErrorHead[]; // 辞書ファイル\n
extern const char kWriteErrorTail[]; // \nの書き込みエラーです。
extern const char kReadErrorTail[]; // \nを読み込めませんでした。
extern const char kNoFolder[]; // ユーザ点訳辞書の保存先が取得できません。
extern const char kAddCaption[]; // ユーザ辞書登録追加
extern const char kChangeCaption[]; // ユーザ辞書登録変更
extern const char kSearchCaption[]; // ユーザ辞書登録検索
extern const char kDeleteCaption[]; // ユーザ辞書登録削除
extern const char kProgramCaption[]; // VRNUSER
extern const char kClosingCaption[]; // VRNUSER 終了処理
extern const char kErrorCaption[]; // エラー
extern const char kManagerCaption[]; // ユーザ点訳辞書管理
extern const char kCannotStartCaption[]; // ユーザ辞書ツール(vrnudic.exe)が起動できません。
extern const char kNotMadeTail[]; // \nを作成できませんでした。
extern const char kImportCaption[]; // ユーザ点訳辞書の取り込み
extern const char kBackupQuestion[]; // 以前のユーザ点訳辞書をuser.$$$として保存できませんでした。\n続行しますか。
extern const char kImported[]; // ユーザ点訳辞書を取り込みました。
extern const char kCopyFailed[]; // ユーザ点訳辞書をコピーできませんでした。

} // namespace userdic

#endif
