#include "editor/app/remote/Pipe.h"
#include "editor/app/remote/RemoteCommandWords.h"

#include "TestPipeName.h"

#include <gtest/gtest.h>

namespace {

TEST(Pipe, NoServerNoPipe) {
    Pipe client(testPipeName());
    EXPECT_FALSE(client.open());
    EXPECT_FALSE(client.sendCmd(kRemoteOpen, u"", 0));
    EXPECT_TRUE(client.close());
}

TEST(Pipe, SendingWithoutAnOpenPipeFailsAndKeepsThePaths) {
    Pipe client(testPipeName());
    std::deque<std::u16string> paths = {u"a.txt", u"b.txt"};
    EXPECT_FALSE(client.sendFileList(&paths));
    // The path whose write failed is dropped; the rest stay for a retry.
    EXPECT_EQ(std::deque<std::u16string>{u"b.txt"}, paths);
    EXPECT_FALSE(client.sendCmd(99, u"", 0));
}

} // namespace
