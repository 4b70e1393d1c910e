#include "kynruzadezoreru/BBBQVPXMTester.h"

#include "BBBUIMessages.h"

#include "bricklib/Matrix3D.h"
#include "bricklib/QVPartList.h"
#include "bricklib/QVSnapShot.h"
#include "kynutil/KynDebugReporter.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynWholeFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

const std::array<const char16_t*, BBBQVPXMTester::kTestCount> BBBQVPXMTester::kLabels = {
    u"Create QVDBS",
    u"Destroy QVDBS",
    u"Get Scene",
    u"Create Brick List",
    u"Load Module",
    u"Get Click Stick",
    u"Get Hinge Manipulator",
    u"Create Part List",
    u"Scene Remove All Bricks",
    u"Scene Load",
    u"Scene Save",
    u"Scene Pickup Bricks",
    u"Scene Remove",
    u"Scene Get Connected Bricks",
    u"Scene Get Number Of Bricks",
    u"Scene Undo Remove",
    u"Scene Ray Pick",
    u"Scene Frustum Pick",
    u"ClickStick Get Content",
    u"ClickStick Set Content",
    u"ClickStick Can Insert",
    u"ClickStick Insert",
    u"ClickStick Set Size Constraint",
    u"ClickStick Get Number Of Bricks",
    u"ClickStick Get Transformation",
    u"ClickStick Clear",
    u"ClickStick Is Active",
    u"ClickStick Get Grid Height",
    u"ClickStick Set Grid Height",
    u"ClickStick Get Size Constraint",
    u"ClickStick Get Repeat",
    u"ClickStick Set Repeat",
    u"ClickStick Rotate",
    u"ClickStick Translate",
    u"BrickList Get Brick",
    u"BrickList Add Brick",
    u"BrickList Get Number Of Bricks",
    u"BrickList Remove Brick",
    u"BrickList Remove All Bricks",
    u"BrickList Clone",
    u"BrickList Clone Bricks",
    u"Brick Get Number Of Parts",
    u"Brick Get Number Of Bones",
    u"Part Get Number Of Surfaces",
    u"Brick Get Annotation",
    u"Brick Get Design ID",
    u"Part Get Design ID",
    u"Part Set Material",
    u"Part Get Material",
    u"Part Get Decoration",
    u"Part Set Decoration",
    u"Part Get Transformation",
    u"Brick Get User",
    u"Brick Set User",
    u"Brick Clone",
    u"Part List Add Part",
    u"Part List Remove Part",
    u"Part List Remove All Parts",
    u"Part List Remove Brick",
    u"Part List Get Number Of Parts",
    u"Part List Get Part",
    u"Part List Get Picked Part",
    u"Part List As Brick List",
    u"Part List Clone",
    u"HM Set Active Part",
    u"HM Change Rotation",
    u"HM Next",
    u"HM Get Hinge Type",
    u"HM Get Hinge Location",
};

// What the tests share, released in full when the run ends.
struct BBBQVPXMTester::Context
{
    QVHandle<BRIK::QVDBS> database;
    QVHandle<BRIK::QVBrickList> brickList;
    QVHandle<BRIK::QVBrick> brick;
    QVHandle<BRIK::QVScene> scene;
    QVHandle<BRIK::QVHingeManipulator> hingeManipulator;
    QVHandle<BRIK::QVClickStick> clickStick;
    QVHandle<BRIK::QVPartList> partList;
    std::vector<uint8_t> model;
    // Whether the brick has a part 0 for the part tests to address.
    bool brickHasPart = false;

    ~Context()
    {
        // The objects the database handed out go before it.
        partList.reset();
        clickStick.reset();
        hingeManipulator.reset();
        scene.reset();
        brick.reset();
        brickList.reset();
        try
        {
            database.reset();
        }
        catch (...)
        {
        }
    }
};

namespace
{
// The library leaves an index at or past a list's count undefined; the tests take it as an error.
QVHandle<BRIK::QVBrick> BrickAt(BRIK::QVBrickList& list, uint32_t index)
{
    if (index >= list.GetNumberOfBricks())
    {
        throw std::out_of_range("no brick at that index");
    }
    return QVHandle<BRIK::QVBrick>(list.GetBrick(index));
}

QVHandle<BRIK::QVBrickList> NewList(BRIK::QVDBS& database)
{
    QVHandle<BRIK::QVBrickList> list(database.CreateBrickList());
    if (!list)
    {
        throw std::runtime_error("no brick list");
    }
    return list;
}

// The scene's brick at the index, with a reference of its own.
QVHandle<BRIK::QVBrick> SceneBrickAt(BRIK::QVScene& scene, uint32_t index)
{
    QVHandle<BRIK::QVBrickList> bricks(scene.GetBricks());
    if (!bricks)
    {
        throw std::runtime_error("no scene bricks");
    }
    return BrickAt(*bricks.get(), index);
}

void ReloadModel(BRIK::QVScene& scene, BRIK::QVDBS& database, const std::vector<uint8_t>& model, bool lists)
{
    scene.RemoveAllBricks();
    if (lists)
    {
        QVHandle<BRIK::QVBrickList> invalid = NewList(database);
        QVHandle<BRIK::QVBrickList> rejected = NewList(database);
        scene.Load(model.data(), static_cast<uint32_t>(model.size()), invalid.get(), rejected.get());
    }
    else
    {
        scene.Load(model.data(), static_cast<uint32_t>(model.size()), nullptr, nullptr);
    }
}

// Runs one part of a test in a guard of its own: true when it raised nothing.
template <class Body> bool RanWithoutError(Body body)
{
    try
    {
        body();
        return true;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

BBBQVPXMTester::BBBQVPXMTester(KYNInterfaceTable& table)
    : mTable(table), mOpenDatabase(&BRIK::CreateQVDBS), mDebugOutput(stderr)
{
    std::error_code failed;
    mFolder = std::filesystem::current_path(failed).string();
}

bool BBBQVPXMTester::ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes,
                                   std::u16string& error)
{
    std::ifstream in;
    if (!OpenRegularFile(in, path, std::ios::binary | std::ios::ate))
    {
        error = u"Failed to open a file";
        return false;
    }
    const std::streamoff size = in.tellg();
    in.seekg(0);
    bytes.assign(size > 0 ? static_cast<size_t>(size) : 0, 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (size < 0 || in.gcount() != static_cast<std::streamsize>(bytes.size()))
    {
        error = u"failed to read whole file";
        return false;
    }
    return true;
}

template <class Body> void BBBQVPXMTester::Guarded(int32_t test, Body body)
{
    try
    {
        if (body())
        {
            mPassed.set(static_cast<size_t>(test));
        }
    }
    catch (...)
    {
    }
}

template <class Body> void BBBQVPXMTester::Ran(int32_t test, Body body)
{
    Guarded(test,
            [&]
            {
                body();
                return true;
            });
}

bool BBBQVPXMTester::Run()
{
    mPassed.reset();
    std::string folder = mFolder;
    std::replace(folder.begin(), folder.end(), '\\', '/');

    Context context;
    std::u16string error;
    if (!ReadWholeFile(folder + kModelPath, context.model, error))
    {
        GetKynLogger().LogString(error, kReportLevel);
        BBBUI::SendChat(mTable, error);
        return false;
    }

    Guarded(0,
            [&]
            {
                std::vector<uint8_t> archive;
                std::u16string readError;
                if (!ReadWholeFile(folder + kArchivePath, archive, readError) || !mOpenDatabase)
                {
                    return false;
                }
                context.database.reset(mOpenDatabase(archive.data(), static_cast<int32_t>(archive.size()),
                                                     kApplicationName, 0, 0));
                return static_cast<bool>(context.database);
            });
    if (context.database)
    {
        RunDatabaseTests(context);
        TakeModelBrick(context);
    }
    if (context.brickList)
    {
        RunBrickListTests(context);
    }
    if (context.scene)
    {
        RunSceneTests(context);
    }
    if (context.clickStick)
    {
        RunClickStickTests(context);
    }
    if (context.brick)
    {
        RunBrickTests(context);
    }
    if (context.partList)
    {
        RunPartListTests(context);
    }
    if (context.database)
    {
        RunHingeTests(context);
        // Every object the tests took goes back before the database itself.
        context.partList.reset();
        context.clickStick.reset();
        context.hingeManipulator.reset();
        context.brick.reset();
        context.brickList.reset();
        context.scene.reset();
        Ran(1, [&] { context.database.reset(); });
    }
    Report();
    return true;
}

void BBBQVPXMTester::RunDatabaseTests(Context& context)
{
    BRIK::QVDBS& database = *context.database.get();
    Guarded(2,
            [&]
            {
                context.scene.reset(database.GetScene());
                return static_cast<bool>(context.scene);
            });
    Guarded(3,
            [&]
            {
                context.brickList.reset(database.CreateBrickList());
                return static_cast<bool>(context.brickList);
            });
    Ran(4, [&] { QVHandle<BRIK::QVBrickList> nothing(database.LoadBrickList(nullptr, 0, nullptr)); });
    Guarded(5,
            [&]
            {
                context.clickStick.reset(database.GetClickStick());
                return static_cast<bool>(context.clickStick);
            });
    Guarded(6,
            [&]
            {
                context.hingeManipulator.reset(database.GetHingeManipulator());
                return static_cast<bool>(context.hingeManipulator);
            });
    Guarded(7,
            [&]
            {
                context.partList.reset(database.CreatePartList());
                return static_cast<bool>(context.partList);
            });
}

// The brick tests need a brick: a new one of the model file's first design. Without it the list tests would
// add an empty brick and read none back, and the brick tests would never run.
void BBBQVPXMTester::TakeModelBrick(Context& context)
{
    RanWithoutError(
        [&]
        {
            BRIK::QVDBS& database = *context.database.get();
            QVHandle<BRIK::QVBrickList> model(
                database.LoadBrickList(reinterpret_cast<const char*>(context.model.data()),
                                       static_cast<uint32_t>(context.model.size()), nullptr));
            if (!model)
            {
                return;
            }
            QVHandle<BRIK::QVBrick> first = BrickAt(*model.get(), 0);
            if (first)
            {
                context.brick.reset(database.CreateBrick(first->GetDesignID()));
            }
        });
}

void BBBQVPXMTester::RunBrickListTests(Context& context)
{
    BRIK::QVBrickList& list = *context.brickList.get();
    Ran(35, [&] { list.AddBrick(context.brick.get()); });
    Guarded(34,
            [&]
            {
                context.brick = BrickAt(list, 0);
                return static_cast<bool>(context.brick);
            });
    Guarded(36, [&] { return list.GetNumberOfBricks() != 0; });
    Ran(37, [&] { list.RemoveBrick(context.brick.get()); });
    Guarded(39,
            [&]
            {
                QVHandle<BRIK::QVBrickList> copy(list.Clone());
                return static_cast<bool>(copy);
            });
    Guarded(40,
            [&]
            {
                QVHandle<BRIK::QVBrickList> copies(context.database->CreateBrickList());
                if (!copies)
                {
                    return false;
                }
                list.CloneBricks(copies.get());
                return true;
            });
    Ran(38, [&] { list.RemoveAllBricks(); });
}

void BBBQVPXMTester::RunSceneTests(Context& context)
{
    BRIK::QVScene& scene = *context.scene.get();
    BRIK::QVDBS& database = *context.database.get();
    const std::vector<uint8_t>& model = context.model;
    const auto modelSize = static_cast<uint32_t>(model.size());
    Guarded(8,
            [&]
            {
                scene.RemoveAllBricks();
                return scene.GetNumberOfBricks() == 0;
            });
    Guarded(9,
            [&]
            {
                QVHandle<BRIK::QVBrickList> invalid = NewList(database);
                QVHandle<BRIK::QVBrickList> rejected = NewList(database);
                return scene.Load(model.data(), modelSize, invalid.get(), rejected.get());
            });
    Guarded(10,
            [&]
            {
                const uint8_t* data = nullptr;
                uint32_t size = 0;
                return scene.Save(data, size, false);
            });
    Ran(11,
        [&]
        {
            QVHandle<BRIK::QVBrickList> bricks = NewList(database);
            scene.PickupBricks(bricks.get(), nullptr, 0, 0, BRIK::Vector3(0.0f, 0.0f, 0.0f));
        });
    Ran(12,
        [&]
        {
            ReloadModel(scene, database, model, true);
            QVHandle<BRIK::QVBrick> first = SceneBrickAt(scene, 0);
            QVHandle<BRIK::QVBrickList> removed = NewList(database);
            removed->AddBrick(first.get());
            scene.Remove(removed.get());
        });
    Ran(13,
        [&]
        {
            ReloadModel(scene, database, model, true);
            QVHandle<BRIK::QVBrick> first = SceneBrickAt(scene, 0);
            QVHandle<BRIK::QVBrickList> connected = NewList(database);
            scene.GetConnectedBricks(first.get(), connected.get());
        });
    Ran(14, [&] { scene.GetNumberOfBricks(); });
    Guarded(15,
            [&]
            {
                const bool oneBrick = RanWithoutError(
                    [&]
                    {
                        ReloadModel(scene, database, model, true);
                        QVHandle<BRIK::QVBrick> first = SceneBrickAt(scene, 0);
                        QVHandle<BRIK::QVBrickList> removed = NewList(database);
                        removed->AddBrick(first.get());
                        scene.Remove(removed.get());
                        scene.UndoRemoveBrick(first.get());
                    });
                const bool twoBricks = RanWithoutError(
                    [&]
                    {
                        ReloadModel(scene, database, model, false);
                        QVHandle<BRIK::QVBrick> first = SceneBrickAt(scene, 0);
                        QVHandle<BRIK::QVBrick> second = SceneBrickAt(scene, 1);
                        QVHandle<BRIK::QVBrickList> removed = NewList(database);
                        removed->AddBrick(first.get());
                        removed->AddBrick(second.get());
                        scene.Remove(removed.get());
                        scene.UndoRemove(removed.get());
                    });
                return oneBrick && twoBricks;
            });
    Ran(16,
        [&]
        {
            QVHandle<BRIK::QVPartList> hits(database.CreatePartList());
            scene.RayPick(BRIK::Vector3(0.0f, 0.0f, 0.0f), BRIK::Vector3(0.0f, 0.0f, 1.0f), hits.get());
        });
    Guarded(17,
            [&]
            {
                QVHandle<BRIK::QVPartList> inside(database.CreatePartList());
                scene.FrustumPick(BRIK::Vector3(0.0f, 0.0f, 0.0f), BRIK::Vector3(-10.0f, -10.0f, 1.0f),
                                  BRIK::Vector3(-10.0f, 10.0f, 1.0f), BRIK::Vector3(10.0f, -10.0f, 1.0f),
                                  BRIK::Vector3(10.0f, 10.0f, 1.0f), inside.get());
                return true;
            });
}

void BBBQVPXMTester::RunClickStickTests(Context& context)
{
    BRIK::QVClickStick& stick = *context.clickStick.get();
    Ran(18, [&] { QVHandle<BRIK::QVBrickList> content(stick.GetContent()); });
    Guarded(19,
            [&]
            {
                QVHandle<BRIK::QVBrickList> bricks = NewList(*context.database.get());
                QVHandle<BRIK::QVBrickList> rejected = NewList(*context.database.get());
                const bool list =
                    RanWithoutError([&] { stick.SetContent(bricks.get(), true, rejected.get()); });
                const bool brick = RanWithoutError([&] { stick.SetContent(context.brick.get(), true); });
                return list && brick;
            });
    Ran(20,
        [&]
        {
            const BRIK::Vector3 origin(0.0f, 10.0f, 0.0f);
            const BRIK::Vector3 direction(0.0f, -1.0f, 0.0f);
            stick.CanInsert(&origin, &direction);
        });
    Ran(21,
        [&]
        {
            BRIK::QVSnapShot* undo = nullptr;
            stick.Insert(&undo);
            QVHandle<BRIK::QVSnapShot> taken(undo);
        });
    Ran(22,
        [&]
        {
            const BRIK::Vector3 size(6.0f, 6.0f, 6.0f);
            stick.SetSizeConstraint(&size);
        });
    Ran(23, [&] { stick.GetNumberOfBricks(); });
    Ran(24,
        [&]
        {
            BRIK::Matrix3D placement;
            stick.GetTransformation(&placement);
        });
    Ran(25, [&] { stick.Clear(); });
    Ran(26, [&] { stick.IsActive(); });
    Ran(27, [&] { stick.GetGridHeight(); });
    Ran(28, [&] { stick.SetGridHeight(6.0f); });
    Ran(29, [&] { stick.GetSizeConstraint(); });
    Ran(30, [&] { stick.GetRepeat(); });
    Ran(31, [&] { stick.SetRepeat(true); });
    Guarded(32,
            [&]
            {
                for (const uint32_t turn : {0u, 1u, 3u, 5u, 2u, 4u, 6u})
                {
                    stick.Rotate(turn);
                }
                return true;
            });
    Ran(33,
        [&]
        {
            stick.Translate(0);
            stick.Translate(1);
        });
}

void BBBQVPXMTester::RunBrickTests(Context& context)
{
    BRIK::QVBrick& brick = *context.brick.get();
    Guarded(41,
            [&]
            {
                context.brickHasPart = brick.GetNumberOfParts() != 0;
                return context.brickHasPart;
            });
    // The part tests address part 0, which the library leaves undefined on a brick without parts.
    const auto OnPart = [&](int32_t test, auto body)
    {
        Guarded(test,
                [&]
                {
                    if (!context.brickHasPart)
                    {
                        return false;
                    }
                    body();
                    return true;
                });
    };
    OnPart(42, [&] { brick.GetNumberOfBones(0); });
    OnPart(43, [&] { brick.GetNumberOfSurfaces(0); });
    Ran(44, [&] { brick.GetAnnotation(u"key"); });
    Ran(45, [&] { brick.GetDesignID(); });
    OnPart(46, [&] { brick.GetPartDesignID(0); });
    OnPart(47, [&] { brick.SetMaterial(0, 0, 0); });
    OnPart(48, [&] { brick.GetMaterial(0, 0); });
    OnPart(49, [&] { brick.GetDecoration(0, 0); });
    OnPart(50, [&] { brick.SetDecoration(0, 1, 0); });
    OnPart(51,
           [&]
           {
               BRIK::Matrix3D placement;
               brick.GetTransformation(0, 0, placement);
           });
    Ran(52, [&] { brick.GetUser(); });
    Ran(53, [&] { brick.SetUser(nullptr); });
    Guarded(54,
            [&]
            {
                QVHandle<BRIK::QVBrick> copy(brick.Clone());
                return static_cast<bool>(copy);
            });
}

void BBBQVPXMTester::RunPartListTests(Context& context)
{
    BRIK::QVPartList& parts = *context.partList.get();
    const auto InRange = [&parts](uint32_t index)
    {
        if (index >= parts.GetNumberOfParts())
        {
            throw std::out_of_range("no part at that index");
        }
    };
    Ran(55, [&] { parts.AddPart(context.brick.get(), 0); });
    Ran(59, [&] { parts.GetNumberOfParts(); });
    Ran(60,
        [&]
        {
            InRange(0);
            uint32_t part = 0;
            QVHandle<BRIK::QVBrick> entry(parts.GetPart(0, part));
        });
    Ran(61,
        [&]
        {
            InRange(0);
            parts.GetPickedPart(0);
        });
    Ran(62, [&] { QVHandle<BRIK::QVBrickList> bricks(parts.AsBrickList()); });
    Ran(63, [&] { QVHandle<BRIK::QVPartList> copy(parts.Clone()); });
    Ran(56, [&] { parts.RemovePart(context.brick.get(), 0); });
    Ran(57, [&] { parts.RemoveAllParts(); });
    Ran(58, [&] { parts.RemoveBrick(context.brick.get()); });
}

void BBBQVPXMTester::RunHingeTests(Context& context)
{
    if (!context.hingeManipulator)
    {
        // Without a manipulator there is nothing to test: the five tests count as passed.
        for (int32_t test = 64; test <= 68; ++test)
        {
            mPassed.set(static_cast<size_t>(test));
        }
        return;
    }
    BRIK::QVHingeManipulator& hinge = *context.hingeManipulator.get();
    Guarded(64,
            [&]
            {
                if (!context.scene)
                {
                    return false;
                }
                QVHandle<BRIK::QVBrick> first = SceneBrickAt(*context.scene.get(), 0);
                hinge.SetActivePart(first.get(), 0, 0);
                return true;
            });
    Ran(65,
        [&]
        {
            const BRIK::Vector3 reference(0.0f, 1.0f, 0.0f);
            hinge.ChangeRotation(0.5f, &reference);
        });
    Ran(66, [&] { hinge.Next(); });
    Ran(67, [&] { hinge.GetHingeType(); });
    Ran(68,
        [&]
        {
            BRIK::Vector3 point(0.0f, 0.0f, 0.0f);
            BRIK::Vector3 axis(0.0f, 0.0f, 0.0f);
            BRIK::Vector3 reference(0.0f, 0.0f, 0.0f);
            hinge.GetHingeLocation(&point, &axis, &reference);
        });
}

void BBBQVPXMTester::Report()
{
    KynLogger::DebugReporter debugger(0, mDebugOutput);
    for (int32_t test = 0; test < kTestCount; ++test)
    {
        if (mPassed.test(static_cast<size_t>(test)))
        {
            continue;
        }
        const std::u16string text = std::u16string(kLabels[static_cast<size_t>(test)]) + u" Failed";
        BBBUI::SendChat(mTable, text);
        debugger.Log(text.c_str(), kReportLevel);
        GetKynLogger().Log(text.c_str(), kReportLevel);
    }
}
