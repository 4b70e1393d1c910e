#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5027.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/SetName.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynKillHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
class NamesInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}
};

// A world of many objects, named after a version, so that the list of their names is large enough for a
// kill to land while it is written.
class ObjectNamesFileTest : public ::testing::Test
{
protected:
    ObjectNamesFileTest() : iface(&table)
    {
        table.RegisterInterface(&iface);
        iface.Startup();
        for (KYNOBJID id = 1; id <= kObjects; ++id)
        {
            GameMsgWrapper<AddObject> add(id);
            add.msg.object = new KYNGameObject(id, KynNameValue(), -1, 0, &table);
            table.SendInterfaceMessage(5, &add, KYN_MSG_SITE);
        }
    }
    // Names every object after the version.
    void Name(int version)
    {
        for (KYNOBJID id = 1; id <= kObjects; ++id)
        {
            GameMsgWrapper<SetName> name(id);
            name.msg.name = u"object " + UTF8ToWString(std::to_string(id)) + u" of version " +
                            UTF8ToWString(std::to_string(version)) + std::u16string(60, u'n');
            iface.iSendMessage(&name);
        }
    }
    ~ObjectNamesFileTest() override
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    static constexpr KYNOBJID kObjects = 2000;
    KYNInterfaceTable table;
    NamesInterface iface;
};
} // namespace

// The list of object names replaces its file whole: killed while writing it, the file is the old one or one
// whole list; on a full disk the old file stays and no temporary file is left.
TEST_F(ObjectNamesFileTest, TheListIsWholeAfterAKillAndOldOnAFullDisk)
{
    char pattern[] = "/tmp/object-names-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/objects.txt";
    KynKillHarness harness;
    harness.kills = 40;
    harness.maxDelayMicroseconds = 20000;
    EXPECT_EQ(harness.CheckWholeFileWriter(
                  path,
                  [&](int version)
                  {
                      Name(version);
                      KYNMsg5027 names;
                      names.fileName = path;
                      iface.iSendMessage(&names);
                      std::error_code error;
                      return std::filesystem::file_size(path, error) > 4096;
                  },
                  4096, pattern),
              "");
    std::filesystem::remove_all(pattern);
}
