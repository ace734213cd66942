#!/usr/bin/env python3
"""scripts/check-layers on small trees of its own: each case is a tree, its
libraries and the offences the check must report (none for a clean tree)."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

LIBRARIES = """\
orvane_common common
orvane_session session orvane_common
orvane_sync sync orvane_common
orvane_lumara_model lumara/model orvane_common
orvane_lumara_osc lumara/osc orvane_lumara_model
orvane_lumara_link lumara/link orvane_lumara_osc orvane_lumara_model
orvane_lumara_remote lumara/remote orvane_lumara_osc orvane_lumara_model
orvane_lumara lumara orvane_lumara_link orvane_lumara_remote
orvane_ui_common ui/common orvane_session
orvane_ui_console_kit ui/console/kit orvane_ui_common
orvane_ui_console_pads ui/console/pads orvane_ui_console_kit orvane_ui_common
orvane_ui_lumara_kit ui/lumara/kit orvane_ui_common
orvane_ui_lumara_media ui/lumara/media orvane_ui_lumara_kit orvane_ui_common
orvane_app app orvane_ui_common
orvane_simulators tools orvane_session
orvane_demo_shell tools/demo orvane_app orvane_simulators
"""

# Headers every case has; a case adds the file under test.
BASE = {
    "common/Clock.h": "",
    "session/Session.h": '#include "common/Clock.h"\n',
    "sync/tree/SyncTree.h": '#include "common/Clock.h"\n',
    "lumara/model/LumaraInfo.h": '#include "common/Clock.h"\n',
    "lumara/osc/OscConnection.h": '#include "lumara/model/LumaraInfo.h"\n',
    "lumara/link/LumaraDevices.h": '#include "lumara/osc/OscConnection.h"\n',
    "lumara/remote/LumaraOscRemoteControl.h": '#include "lumara/osc/OscConnection.h"\n',
    "lumara/Lumara.h": '#include "lumara/link/LumaraDevices.h"\n#include "lumara/remote/LumaraOscRemoteControl.h"\n',
    "ui/common/UIColours.h": '#include "session/Session.h"\n',
    "ui/console/kit/looks/MXSLookAndFeel.h": '#include "ui/common/UIColours.h"\n',
    "ui/console/kit/buttons/RoundButton.h": '#include "ui/console/kit/looks/MXSLookAndFeel.h"\n',
    "ui/console/pads/PadEditor.h": '#include "ui/console/kit/buttons/RoundButton.h"\n',
    "ui/lumara/kit/LumaraLook.h": '#include "ui/common/UIColours.h"\n',
    "ui/lumara/media/MediaLibrary.h": '#include "ui/lumara/kit/LumaraLook.h"\n',
    "app/MainWindow.h": '#include "ui/common/UIColours.h"\n',
    "tools/VirtualHidBackend.h": '#include "session/Session.h"\n',
    # The demo stands above every layer: the program on the simulators.
    "tools/demo/DemoShell.h": '#include "app/MainWindow.h"\n#include "tools/VirtualHidBackend.h"\n',
    "tests/lumara/Helper.h": '#include "lumara/Lumara.h"\n#include "ui/console/pads/PadEditor.h"\n',
}

CASES = [
    # (name, added files, expected offence fragments)
    ("clean tree", {}, []),
    ("the model includes the OSC link",
     {"lumara/model/LumaraValues.h": '#include "lumara/osc/OscConnection.h"\n'},
     ["lumara/model/LumaraValues.h:1: lumara/model/ includes lumara/osc/OscConnection.h, an area above it"]),
    ("the link and the remote control, one rank",
     {"lumara/link/LumaraMeters.h": '#include "lumara/remote/LumaraOscRemoteControl.h"\n'},
     ["lumara/link/LumaraMeters.h:1: lumara/link/ includes lumara/remote/LumaraOscRemoteControl.h, an area of its own rank"]),
    ("the console kit includes a console page",
     {"ui/console/kit/buttons/PadButton.h": '#include "ui/console/pads/PadEditor.h"\n'},
     ["ui/console/kit/buttons/PadButton.h:1: ui/console/kit/ includes ui/console/pads/PadEditor.h, an area above it"]),
    ("a look of the console kit includes one of its buttons",
     {"ui/console/kit/looks/RoundLook.h": '#include "ui/console/kit/buttons/RoundButton.h"\n'},
     ["ui/console/kit/looks/RoundLook.h:1: ui/console/kit/looks/ includes ui/console/kit/buttons/RoundButton.h, "
      "an area above it (ui/console/kit/buttons/)"]),
    ("a file beside the areas of the console kit",
     {"ui/console/kit/Loose.h": '#include "ui/console/kit/looks/MXSLookAndFeel.h"\n'},
     ["ui/console/kit/Loose.h: lies in none of the areas of ui/console/kit/"]),
    ("a console page includes a video-console page",
     {"ui/console/pads/PadSource.h": '#include "ui/lumara/media/MediaLibrary.h"\n'},
     ["ui/console/pads/PadSource.h:1: ui/console/ includes ui/lumara/media/MediaLibrary.h, an area of its own rank"]),
    ("a console page includes the video console's kit",
     {"ui/console/pads/PadLook.h": '#include "ui/lumara/kit/LumaraLook.h"\n'},
     ["ui/console/pads/PadLook.h:1: ui/console/ includes ui/lumara/kit/LumaraLook.h, an area of its own rank"]),
    ("an own header in angle brackets, a layer above",
     {"sync/tree/SyncValue.h": "#include <session/Session.h>\n"},
     ["sync/tree/SyncValue.h:1: sync/ includes session/Session.h, a layer above it (session/)"]),
    ("an own header in angle brackets that does not exist",
     {"sync/tree/SyncValue.h": "#include <common/Missing.h>\n"},
     ["sync/tree/SyncValue.h:1: includes common/Missing.h, which does not exist"]),
    ("system headers in angle brackets are not own",
     {"sync/tree/SyncValue.h": "#include <sys/socket.h>\n#include <juce_core/juce_core.h>\n"}, []),
    ("a lower area whose library is a dependency",
     {"lumara/link/LumaraSshKeys.h": '#include "lumara/model/LumaraInfo.h"\n'}, []),
    ("an area that is not in the order",
     {"ui/console/gadgets/Gadget.h": '#include "ui/console/kit/looks/MXSLookAndFeel.h"\n'},
     ["ui/console/gadgets/Gadget.h: ui/console/ has no area gadgets/ in the area order"]),
    ("a file beside the areas of its folder",
     {"sync/SyncLoose.h": '#include "common/Clock.h"\n'},
     ["sync/SyncLoose.h: lies in none of the areas of sync/"]),
    ("program code includes a test file",
     {"lumara/model/LumaraValues.h": '#include "tests/lumara/Helper.h"\n'},
     ["program code includes the test file tests/lumara/Helper.h"]),
    ("a simulator beside the demo includes the application",
     {"tools/FakeUnit.h": '#include "app/MainWindow.h"\n'},
     ["tools/FakeUnit.h:1: tools/ includes app/MainWindow.h, a layer above it (app/)"]),
    ("the application includes the demo",
     {"app/Shell.h": '#include "tools/demo/DemoShell.h"\n'},
     ["app/Shell.h:1: includes tools/demo/DemoShell.h, which stands above every layer"]),
    ("a simulator includes the demo",
     {"tools/FakeUnit.h": '#include "tools/demo/DemoShell.h"\n'},
     ["tools/FakeUnit.h:1: includes tools/demo/DemoShell.h, which stands above every layer"]),
]


def run(files, libraries=LIBRARIES):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**BASE, **files}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        layers = os.path.join(root, "layers.txt")
        with open(layers, "w", encoding="utf-8") as f:
            f.write(libraries)
        done = subprocess.run([sys.executable, CHECK, "--root", root, layers], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name):
                code, lines = run(files)
                self.assertEqual(code, 1 if expected else 0, lines)
                self.assertEqual(len(lines), len(expected), lines)
                for fragment, line in zip(expected, lines):
                    self.assertIn(fragment, line)

    def test_an_area_include_needs_the_library_dependency(self):
        # The same include as in the clean tree, with the link's library no
        # longer depending on the OSC link's.
        libraries = LIBRARIES.replace("orvane_lumara_link lumara/link orvane_lumara_osc orvane_lumara_model",
                                      "orvane_lumara_link lumara/link orvane_lumara_model")
        code, lines = run({}, libraries)
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["lumara/link/LumaraDevices.h:1: includes lumara/osc/OscConnection.h, "
                                 "but orvane_lumara_link does not depend on orvane_lumara_osc"])


    def test_the_demo_needs_the_library_dependency(self):
        libraries = LIBRARIES.replace("orvane_demo_shell tools/demo orvane_app orvane_simulators",
                                      "orvane_demo_shell tools/demo orvane_simulators")
        code, lines = run({}, libraries)
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["tools/demo/DemoShell.h:1: includes app/MainWindow.h, "
                                 "but orvane_demo_shell does not depend on orvane_app"])


if __name__ == "__main__":
    unittest.main()
