/*
 * Runs the image remover on a real file system with symbolic links in its way. The links are made
 * with the native symlink call, and the checks look at the targets afterwards: a link inside the
 * image goes alone, and an image folder that is a link is not accepted.
 */
#include "tools/update/steps/ImageRemover.h"

#include "ImageRemoverTestSupport.h"
#include "editor/testsupport/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::string posix(std::string s) {
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

class ImageRemoverLinks : public TempRoot {};

// A link inside the image goes; what it points to stays.
TEST_F(ImageRemoverLinks, LinksAreRemovedNotFollowed) {
    std::string image = rootText + "\\TEMP0000.dir";
    std::string outside = rootText + "\\precious";
    makeFolder(image);
    makeFolder(outside);
    makeFile(outside + "\\keep.txt");
    // The two links cover both kinds: this one is listed as a directory and a reparse point, the
    // next as a reparse point alone.
    ASSERT_EQ(0, ::symlink(posix(outside).c_str(), posix(image + "\\junction").c_str()));
    ASSERT_EQ(0, ::symlink(posix(outside + "\\keep.txt").c_str(), posix(image + "\\link.txt").c_str()));
    ScriptedPrompt prompt;
    EXPECT_EQ(0, runImageRemover("\"" + image + "\"", systemImageFolderFs(), 0));
    EXPECT_FALSE(exists(image));
    EXPECT_TRUE(exists(outside + "\\keep.txt"));
    // The single message is the final one; a link that could not be removed would have added
    // another.
    ASSERT_EQ(1u, prompt.shown.size());
}

// An image folder that is itself a link is refused.
TEST_F(ImageRemoverLinks, ImageFolderThatIsALinkIsRefused) {
    std::string outside = rootText + "\\precious";
    makeFolder(outside);
    makeFile(outside + "\\keep.txt");
    std::string image = rootText + "\\TEMP0000.dir";
    ASSERT_EQ(0, ::symlink(posix(outside).c_str(), posix(image).c_str()));
    ScriptedPrompt prompt;
    // The name and place are right here, so the refusal rests on the link alone.
    EXPECT_EQ(-1, runImageRemover("\"" + image + "\"", systemImageFolderFs(), 0));
    EXPECT_TRUE(exists(outside + "\\keep.txt"));
    ::unlink(posix(image).c_str());
}

} // namespace
