#!/usr/bin/env python3
"""The message and UI name indexes: each form of handler and sender the code writes is found, a test file or a
prototype kept to register with is not taken for a sender, and --check fails on a page that a moved handler,
a new sender or a new table row left stale while it passes on the tree's own pages."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(SCRIPTS)
MAKE = os.path.join(SCRIPTS, "make_index.py")

FILES = {
    "gamemessages/messages/000-009.msgdef": "message 3 PickupThing 0x7F42\n    i64 amount\n    point3 where\n"
                                            "message 4 DropThing 0x7F42\nmessage 6 StopThing 0x7E44\n"
                                            "message 7 HoldThing 0x0100\n"
                                            "    ptr:Thing held                 # not owned\n"
                                            "    list<objid> items label=THINGLIST   # only held\n"
                                            "    set<u16> places label=\"std::set<KYNMAPID>\" gfx=array\n"
                                            "    held:ThingStates states label=\"std::map< int, char >\"\n",
    "kyngame/messages/Things.table": "# the things\nmessage 5000 KYNThingAsk Asks for a thing.\n"
                                     "    int32_t key = -1\n",
    "kyngame/src/ThingComponent.cpp": (
        "// case DropThing::kID: a comment names no handler\n"
        "bool ThingComponent::iSendMessage(GameMessageBase& message)\n{\n    switch (message.messageID)\n    {\n"
        "    case PickupThing::kID:\n        return true;\n    }\n    return false;\n}\n"
        "void ThingComponent::Drop()\n{\n    static const DropThing prototype;\n    KYNThingAsk ask;\n"
        "    SendUI(\"ToggleThingWindow\", values);\n}\n"),
    "kyngame/src/ThingSender.cpp": "void Give()\n{\n    PickupThing pickup;\n    Send(pickup);\n}\n",
    "kyngame/src/StopperComponent.cpp": (
        "std::span<const StopperComponent::MessageRow> StopperComponent::MessageTable()\n{\n"
        "    static const MessageRow kRows[] = {\n        {Prototype<StopThing>(), &K::msgStopThing},\n    };\n"
        "    return kRows;\n}\n"),
    "kyngame/src/StopEffect.cpp": ("void StopEffect::End(KYNOBJID objectID)\n{\n"
                                   "    GameMsgWrapper<StopThing> stop(objectID);\n    Deliver(stop);\n}\n"),
    "kyngame/src/StopForwarder.cpp": ("bool Forward(const GameMsgWrapper<StopThing>& stop)\n{\n"
                                      "    return Deliver(stop);\n}\n"),
    "kyngame/tests/ThingTest.cpp": "void Test()\n{\n    DropThing drop;\n}\n",
    "kynui/src/Answers.cpp": ("void ThingInterface::Install()\n{\n    answers[KYNThingAsk::kID] = &Answer;\n"
                              "    AddHandler(\"ThingChosen\", this);\n}\n"),
    "kyngame/src/ThingList.cpp": (
        "SocialUI::Handlers HandlersOf(ThingList* list)\n{\n"
        "    return {{\"ThingPicked\", UIDelegate(list, &ThingList::Picked, list->GetUILifetime())},\n"
        "            {\"ThingNamed\",\n             UIDelegate(list, &ThingList::Named, list->GetUILifetime())}};\n}\n"
        "void ThingList::Load()\n{\n    SocialUI::Send(mTable, \"LoadThingList\", std::move(args));\n}\n"),
    "res/ui/ingame/ThingList.lua": ("-- send(\"ThingNamed\") is in a comment\nlocal label = \"ThingNamed\"\n"
                                    "function sendMessage(name, args) return name == \"LoadThingList\" end\n"
                                    "local function send(name) ExternalInterface.call(\"sendMessage\", name, {}) end\n"
                                    "send(\"ThingPicked\")\n"),
    "res/ui/ingame/Things.lua": ("-- \"ThingChosen\" in a comment sends nothing\n"
                                 "function sendMessage(name, args)\n    if name ~= \"ToggleThingWindow\" then"
                                 " return false end\n    call(\"sendMessage\", \"ThingChosen\", {})\n"
                                 "    return true\nend\n"),
}


def run(root, *args):
    return subprocess.run([sys.executable, MAKE, *args, root], capture_output=True, text=True)


class MakeIndexTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="make index ")
        self.root = self.work.name
        for path, text in FILES.items():
            self.write(path, text)

    def tearDown(self):
        self.work.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def page(self, name):
        with open(os.path.join(self.root, name), encoding="utf-8") as f:
            return f.read()

    def row(self, page, key):
        rows = [line for line in self.page(page).splitlines() if line.startswith("| %s |" % key)]
        self.assertEqual(len(rows), 1, "no single row for %s in %s" % (key, page))
        return rows[0]

    def test_each_form_of_handler_and_sender_is_found(self):
        self.assertEqual(run(self.root).returncode, 0)
        pickup = self.row("MESSAGES.md", "3")
        self.assertIn("fields: amount, where", pickup)
        # The name is a field's second word, whatever its type, options or comment.
        self.assertIn("| fields: held, items, places, states |", self.row("MESSAGES.md", "7"))
        self.assertIn("`kyngame/src/ThingComponent.cpp` `ThingComponent::iSendMessage`", pickup)
        self.assertIn("`kyngame/src/ThingSender.cpp`", pickup)
        # Named in a comment, kept as a prototype and made in a test: neither handled nor sent.
        self.assertTrue(self.row("MESSAGES.md", "4").endswith("| — | — |"))
        # A component's table of its own prototypes registers a handler; a message made in its wrapper is sent,
        # one taken by reference is not.
        stop = self.row("MESSAGES.md", "6")
        self.assertIn("`kyngame/src/StopperComponent.cpp` `StopperComponent::MessageTable`", stop)
        self.assertIn("`kyngame/src/StopEffect.cpp`", stop)
        self.assertNotIn("StopForwarder", stop)
        ask = self.row("MESSAGES.md", "5000")
        self.assertIn("Asks for a thing.", ask)
        self.assertIn("`kynui/src/Answers.cpp` `ThingInterface::Install`", ask)
        self.assertIn("`kyngame/src/ThingComponent.cpp`", ask)
        self.assertIn("`res/ui/ingame/Things.lua`", self.row("UI_NAMES.md", "`ToggleThingWindow`"))
        chosen = self.row("UI_NAMES.md", "`ThingChosen`")
        self.assertIn("`kynui/src/Answers.cpp`", chosen)
        self.assertIn("`res/ui/ingame/Things.lua`", chosen)
        # A component's list of handlers and its sends through the social screens' helper; a movie that only
        # names a callback does not send it.
        self.assertIn("`res/ui/ingame/ThingList.lua`", self.row("UI_NAMES.md", "`LoadThingList`"))
        self.assertIn("`res/ui/ingame/ThingList.lua`", self.row("UI_NAMES.md", "`ThingPicked`"))
        self.assertEqual(self.row("UI_NAMES.md", "`ThingNamed`"), "| `ThingNamed` | `kyngame/src/ThingList.cpp` | — |")

    def test_check_fails_on_a_stale_page_and_passes_on_a_current_one(self):
        self.assertEqual(run(self.root).returncode, 0)
        self.assertEqual(run(self.root, "--check").returncode, 0)
        edits = [
            ("kyngame/src/ThingSender.cpp", "void Give()\n{\n    DropThing drop;\n}\n"),
            ("kyngame/src/ThingComponent.cpp", FILES["kyngame/src/ThingComponent.cpp"].replace(
                "ThingComponent::iSendMessage", "ThingComponent::HandleMessage")),
            ("gamemessages/messages/000-009.msgdef", FILES["gamemessages/messages/000-009.msgdef"] +
             "message 5 KeepThing 0x7F42\n"),
            ("res/ui/ingame/Things.lua", "function sendMessage(name, args) return false end\n"),
        ]
        for path, text in edits:
            with self.subTest(path=path):
                self.write(path, text)
                result = run(self.root, "--check")
                self.assertEqual(result.returncode, 1)
                self.assertIn("stale", result.stderr)
                self.assertEqual(run(self.root).returncode, 0)
                self.assertEqual(run(self.root, "--check").returncode, 0)

    def test_the_trees_own_pages_are_current(self):
        result = run(ROOT, "--check")
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
