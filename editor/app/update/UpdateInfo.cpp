/*
 * Takes the update descriptor in body apart: four fields that each end at a blank, then the rest
 * of the line as the digest. The size is kept as text and turned into a number only when asked
 * for.
 */
#include "editor/app/update/UpdateInfo.h"

#include "editor/app/update/DecimalValue.h"

#include "kbl/base/Exception.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/TextReader.h"

const unsigned UpdateInfo::kMaxBodyBytes;
const unsigned long long UpdateInfo::kNoSize;

bool UpdateInfo::parse() {
    KBL::FixedMemIFlow flow(body.data(), body.length());
    KBL::TextReader<char> reader(&flow);
    std::unique_ptr<KBL::TString<char>>* const blankEnded[] = {&version, &secondField, &packageUrl,
                                                                &packageSize};
    try {
        // Each field is replaced as soon as it is read, so after a false answer the earlier ones
        // may already hold new text.
        for (std::unique_ptr<KBL::TString<char>>* field : blankEnded)
            field->reset(reader.readUntil(' '));
    } catch (const KBL::IOException&) {
        return false; // the body ended inside a field
    }
    std::unique_ptr<KBL::TString<char>> line(reader.readLine());
    if (!line)
        return false;
    if (line->chopLast('\n'))
        line->chopLast('\r');
    digest = std::move(line);
    return true;
}

unsigned long long UpdateInfo::sizeValue() const {
    if (!packageSize)
        return 0;
    bool negative = false;
    unsigned long long v = decimalValue(packageSize->data(), packageSize->length(), &negative);
    // 4,294,967,295 is the largest size accepted; one more, or a negative number, gives kNoSize.
    return negative || v > 0xFFFFFFFFull ? kNoSize : v;
}
