#ifndef EDITOR_MODEL_FILES_VERSION1CONVERTER_H
#define EDITOR_MODEL_FILES_VERSION1CONVERTER_H

namespace KBL {
class Document;
class Element;
class Node;
} // namespace KBL

// Turns a copy of a document already converted to version 2.0 into version
// 1.0 in place: no properties or style definitions, only the global running
// head and foot, kept inside the layer information, paragraph attributes on
// the layer elements. Elements are found by their names as text, since the
// copy has atoms of its own.
class Version1Converter {
public:
    explicit Version1Converter(KBL::Document* dom) : dom(dom) {}
    void run();

private:
    void moveRunningLines(const char* container);
    void lowerPlines();
    void moveParagraphAttributes();

    KBL::Document* dom;
    KBL::Element* root = nullptr;
    KBL::Element* info = nullptr;
    KBL::Element* body = nullptr;
    KBL::Element* layerInfos[3] = {nullptr, nullptr, nullptr};
};

#endif
