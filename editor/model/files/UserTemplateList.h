#ifndef EDITOR_MODEL_FILES_USERTEMPLATELIST_H
#define EDITOR_MODEL_FILES_USERTEMPLATELIST_H

#include "editor/model/files/PathString.h"
#include "editor/model/settings/Profile.h"
#include "kbl/base/LinkList.h"

// The templates the user registered: paths stored as values "0", "1", ...
// under the Template key, numbered 40 and up in list order (the system's
// own templates are numbered below 40). Their count lives in the App
// setting UserTemplateNum; DefaultTemplateNum and ConvParamTemplateNum hold
// template numbers.
class UserTemplateList {
public:
    static const unsigned kFirstNumber = 40;

    // `app` is the App profile; it outlives the list.
    explicit UserTemplateList(SuperProfile* app);
    ~UserTemplateList();
    UserTemplateList(const UserTemplateList&) = delete;
    UserTemplateList& operator=(const UserTemplateList&) = delete;

    // Reads UserTemplateNum values; unreadable ones are skipped and
    // UserTemplateNum becomes the number read. No key: an empty list.
    void load();
    // Compared without regard to the case of ASCII letters.
    bool contains(const PathString& path) const;
    // Appends, counts it, saves the App profile and rewrites the key.
    void add(const PathString& path);
    // Takes out the template at `position`; the template numbers that
    // pointed at it fall back to 2, those above it move down by one. False,
    // changing nothing, for a position outside the list.
    bool remove(unsigned position);
    // Writes the list as values "0", "1", ... and then deletes the values
    // numbered beyond it, so that a failure never loses the stored list.
    // False at the first failed write.
    bool save();

    const KBL::LinkList<PathString>& paths() const { return list; }

private:
    void clear();

    SuperProfile* app;
    KBL::LinkList<PathString> list; // owned
};

// The key of the list, under HKEY_CURRENT_USER.
extern const char kTemplateKey[];

#endif
