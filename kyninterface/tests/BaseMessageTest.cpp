/*
 * Checks the message base class and its camera and physics bases: default fields, the printed id
 * line, and destruction through the base pointer. RecordingInterface notes what it receives in a
 * journal, and CountedMessage adds to a counter when it is destroyed, which lets the last test
 * count deletions.
 */
#include "RecordingInterface.h"
#include "kyninterface/InterfaceMsgBase.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

TEST(BaseMessageTest, UnsentMessageNamesTheHeaderSite)
{
    BaseMessage message(4000);
    const std::string file = message.sourceFile;
    EXPECT_NE(file.find("kyninterface/include/kyninterface/BaseMessage.h"), std::string::npos) << file;
    // This is a line number inside BaseMessage.h, so it must be updated whenever an edit there
    // moves the constructor's site.
    EXPECT_EQ(message.sourceLine, 125);
    EXPECT_STREQ(message.sourceFunction, "BaseMessage::BaseMessage");
}

TEST(BaseMessageTest, ToStringAppendsTheHeaderLine)
{
    BaseMessage message(4000);
    std::u16string text;
    message.toString(text);
    // The second call shows that the text is appended, not replaced.
    message.toString(text);
    EXPECT_EQ(text, u"MSGID:4000\nMSGID:4000\n");

    // A field-printing class adds its own line after the header line (an id of no interface's block, so
    // that it is no second class of a real message).
    class PrintingMessage : public BaseMessage
    {
    public:
        PrintingMessage() : BaseMessage(15001) {}
        void toString(std::u16string& out) const override
        {
            BaseMessage::toString(out);
            // Prints a single digit, so value must stay within 0 to 9.
            out += u"Args:" + std::u16string(1, static_cast<char16_t>(u'0' + value)) + u"\n";
        }
        int value = 3;
    };
    std::u16string printed = u"kept ";
    // The const reference keeps the temporary alive to the end of the test, and calling through
    // the base type checks that the override is chosen.
    const BaseMessage& asBase = PrintingMessage();
    asBase.toString(printed);
    EXPECT_EQ(printed, u"kept MSGID:15001\nArgs:3\n");
}

TEST(BaseMessageTest, IntermediateBasesDefaultToNoCameraAndWorldZero)
{
    BaseCameraMessage camera(3017);
    EXPECT_EQ(camera.msgID, 3017u);
    EXPECT_EQ(camera.cameraIndex, -2);
    EXPECT_STREQ(camera.sourceFunction, "BaseMessage::BaseMessage");
    BasePhysicsMessage physics(9000);
    EXPECT_EQ(physics.msgID, 9000u);
    EXPECT_EQ(physics.worldIndex, 0u);
}

TEST(BaseMessageTest, PostedMessageIsDeletedOnceThroughTheBase)
{
    int deletions = 0;
    std::vector<std::string> journal;
    {
        RecordingInterface receiver(5, journal);
        KYNInterfaceTable table;
        ASSERT_TRUE(table.RegisterInterface(&receiver));
        table.PostInterfaceMessage(5, 1.0f, std::make_unique<CountedMessage>(5011, &deletions), KYN_MSG_SITE);
        table.PostInterfaceMessage(5, 1.0f, std::make_unique<CountedMessage>(5011, &deletions), KYN_MSG_SITE);
        receiver.ProcessMessageQueue();
        EXPECT_EQ(deletions, 2);
        EXPECT_EQ(journal, (std::vector<std::string>{"Send 5 5011", "Send 5 5011"}));
        // Left in the queue on purpose: the receiver's destruction at the end of the block must
        // delete it, giving the third deletion.
        table.PostInterfaceMessage(5, 1.0f, std::make_unique<CountedMessage>(5011, &deletions), KYN_MSG_SITE);
    }
    EXPECT_EQ(deletions, 3);
}
