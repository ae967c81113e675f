/*
 * Turns a print run's lines into the byte stream of one printer type. putLine normalises a braille
 * line and its form feeds; outputLine pairs it with the next ink line where the model has one and
 * routes both by the model's groups: to the DOG-Multi tables, the BMP320 page buffer, BT-201
 * frames or the plain output. Set-up, page ends and job ends come from the model's ModelSequences,
 * which are handed this object. Page selection and page ends depend on the counters in `state`.
 */
#include "editor/print/EmbosserStream.h"

#include "editor/print/BraillePrinterModel.h"
#include "editor/print/EmbosserOutput.h"
#include "editor/print/InkLineEncodings.h"

namespace {

// The longest ink line read from the ink file.
const std::size_t kInkLineBytes = 1999;

// The model ids whose lines are treated apart beyond what their groups say.
enum : int { kBt2000Kana = 14, kBmp320 = 15, kBt201 = 21 };

void cutAt(std::string& text, char c) {
    const std::size_t at = text.find(c);
    if (at != std::string::npos)
        text.erase(at);
}

} // namespace

EmbosserStream::EmbosserStream(int printerType, EmbosserOutput& out, const EmbosserOptions& options,
                               InkStripRenderer* renderer)
    : type(printerType), model(printerModelById(printerType)), groups(model != nullptr ? model->groups : 0),
      out(out), opts(options), renderer(renderer), dogPages(printerType, options, out, renderer) {}

const ModelSequences& EmbosserStream::sequences() const {
    return model != nullptr ? *model->sequences : Sequences::kPlain;
}

bool EmbosserStream::writeBytes(std::size_t count, const char* bytes) { return out.writeBytes(count, bytes); }

bool EmbosserStream::writeText(const std::string& text) {
    if (text.empty())
        return true;
    // Only stored here: true doesn't mean the bytes were sent, as they leave when dogPages flushes
    // the page.
    if (inGroup(kGroupDogMulti)) {
        dogPages.addDogLine(text, false);
        return true;
    }
    return writeBytes(text);
}

bool EmbosserStream::sendSetup(int S, int L, int C, int P) {
    dogBackPage = false;
    return sequences().setup(*this, SequenceValues{S, L, C, P});
}

bool EmbosserStream::sendPageSetup(int S, int sideFlag, int L, int C, int P) {
    // Only even pages with S 2 or 4 and sideFlag 0 get a set-up here; otherwise there is nothing
    // to send, which counts as success.
    if ((S != 2 && S != 4) || sideFlag != 0 || state.pageCounter % 2 != 0)
        return true;
    return sequences().backPageSetup(*this, SequenceValues{S, L, C, P});
}

bool EmbosserStream::isPageSelected(int S, int sideFlag) const {
    const int pc = state.pageCounter;
    if (pc < 0 || pc > state.pageCount)
        return false;
    if (S == 1 || S == 5)
        return true;
    if ((S == 3 && sideFlag == 0) || (S == 4 && sideFlag != 0))
        return false;
    // sideFlag 0 selects even pages and other values odd ones: with S 2 and pageCount 4, that is
    // pages 0, 2, 4 against 1, 3.
    return sideFlag == 0 ? pc % 2 == 0 : pc % 2 == 1;
}

bool EmbosserStream::beginPage(int S, int sideFlag) {
    if (!isPageSelected(S, sideFlag))
        return true;
    // Leaves out one page end: the first selected page after the flag was set uses it up.
    if (state.skip) {
        state.skip = false;
        return true;
    }
    // A page's end is sent when the next selected one starts, so pages 0 and 1 have nothing to
    // end.
    if (state.pageCounter > 1)
        return endPage(false);
    return true;
}

bool EmbosserStream::endPage(bool isLast) { return sequences().pageEnd(*this, isLast); }

bool EmbosserStream::sendJobEnd() {
    if (!endPage(true))
        return false;
    return sequences().jobEnd(*this);
}

bool EmbosserStream::completeSheet() {
    if (!endPage(false))
        return false;
    return sequences().sheetCompletion(*this);
}

bool EmbosserStream::sendBt201LineSpacing(int P, int L) {
    // With P 0 or 10, 18 lines give 'p' and 19 give 'W'; with P 11, 20 lines still give 'p'.
    const int most = P == 0 || P == 10 ? 18 : 20;
    const char q = L <= most ? 'p' : 'W';
    const char sequence[3] = {'\x1B', 'l', q};
    return writeBytes(3, sequence);
}

void EmbosserStream::putLine(const std::string& line, InkLineSource* ink, int L) {
    std::string& text = lineText;
    text = line;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    text += "\r\n";
    // The last line of a page goes without its line end: the page end
    // follows. The BMP320 ink models keep it, as their page is one block.
    if ((state.lineCounter == 0 || state.lineCounter == L) && !inGroup(kGroupBmp320Ink))
        cutAt(text, '\r');
    bool pageFull = false;
    const std::size_t feed = text.find('\f');
    // The first FF is removed and noted as a full page. If there is a second, the character after
    // it goes: a, FF, FF, b is left as a, FF.
    if (feed != std::string::npos) {
        text.erase(feed, 1);
        pageFull = true;
        const std::size_t second = text.find('\f');
        if (second != std::string::npos && second + 1 < text.size())
            text.erase(second + 1, 1);
    }
    outputLine(text, ink);
    if (pageFull && state.lineCounter < L)
        state.lineCounter = L;
}

bool EmbosserStream::outputLine(std::string& line, InkLineSource* ink) {
    if (!inGroup(kGroupInkLine)) {
        if (type == kBmp320)
            trimLineEnd(line);
        padEmptyLine(line);
        return type == kBt201 ? sendBt201Line(line, 2) : writeText(line);
    }

    inkText.clear();
    // One ink line is read for each braille line, even an empty one, to keep the two in step. A
    // source that is null or at its end gives an empty ink line.
    if (ink != nullptr && ink->readLine(inkText, kInkLineBytes)) {
        const std::size_t feed = inkText.find('\f');
        if (feed != std::string::npos) {
            inkText.erase(feed);
            inkText += '\n';
        }
        // A line starting with 0x1A counts as empty. Otherwise the first character goes, two bytes
        // for a Shift_JIS lead byte, so that a pair isn't split.
        if (!inkText.empty() && inkText[0] == '\x1A')
            inkText.clear();
        else if (!inkText.empty())
            inkText.erase(0, isSjisLeadByte(static_cast<unsigned char>(inkText[0])) && inkText.size() > 1 ? 2 : 1);
    }
    trimLineEnd(inkText);
    if (type == kBt2000Kana)
        inkText = toHalfWidthKana(inkText);
    trimLineEnd(line);
    trimLineEnd(inkText);
    bool ok = type != kBt2000Kana || sendKanaPrefix();
    // Cut at its first FF, CR or LF: at whichever comes first.
    inkText.resize(findFirstOf(inkText, "\f\r\n"));
    inkText += "\r\n";
    // The BMP320 ink models encode straight into the page buffer.
    if (inGroup(kGroupBmp320Ink)) {
        bmpPages.addInkLine(inkText);
    } else if (inGroup(kGroupDogMulti)) {
        bool kanji = false;
        encoded.clear();
        appendDogInk(encoded, inkText, &kanji);
        dogPages.setEndsInKanji(kanji);
        dogPages.addDogLine(encoded, true);
    } else {
        inkText = encodeInkLine(inkText);
        ok = (type == kBt2000Kana ? writeText(inkText) : sendInkLine(inkText)) && ok;
    }
    if (type == kBt2000Kana)
        ok = sendKanaSuffix() && ok;
    padEmptyLine(line);
    if (inGroup(kGroupBmp320Ink))
        bmpPages.addBraille(line);
    else if (inGroup(kGroupBt201))
        ok = sendBt201Line(line, 1) && ok;
    else
        ok = writeText(line) && ok;
    return ok;
}

std::string EmbosserStream::encodeInkLine(const std::string& text) {
    if (type == kBt2000Kana)
        return replaceWideBrackets(text);
    if (inGroup(kGroupBmp320Ink))
        return encodeBmp320Ink(Bmp320Pages::kInkIndent + text);
    if (inGroup(kGroupDogMulti)) {
        bool kanji = false;
        std::string encoded = encodeDogInk(text, &kanji);
        dogPages.setEndsInKanji(kanji);
        return encoded;
    }
    if (inGroup(kGroupBt201))
        return fitBt201Ink(text);
    return text;
}

bool EmbosserStream::sendInkLine(const std::string& text) {
    if (text.empty())
        return true;
    if (inGroup(kGroupDogMulti)) {
        dogPages.addDogLine(text, true);
        return true;
    }
    if (inGroup(kGroupBt201))
        return sendBt201Line(text, 0);
    // The other models send nothing here; outputLine sends the kana line through writeText
    // instead.
    return true;
}

bool EmbosserStream::sendBt201Line(const std::string& text, int mode) {
    if (mode == 2)
        return writeText(text);
    // Ink goes out framed without a line end, so the braille frame follows on the same line and
    // its CR LF closes both.
    const std::string body = text.substr(0, text.find_first_of("\r\n"));
    if (mode == 0)
        return writeText("\x1B\x1BT" + body + "\x1B\x1BZ");
    return writeText("\x1B\x1B" "B" + body + "\x1B\x1BZ\r\n");
}

bool EmbosserStream::sendKanaPrefix() { return writeBytes(5, "\x1BP\x1Bl\x19"); }

// The literal is split because the B would otherwise be read as another digit of the hex escape.
bool EmbosserStream::sendKanaSuffix() { return writeBytes(5, "\x1B" "B\x1BlA"); }
