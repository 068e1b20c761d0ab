"""The support package made in text mode (--support-package) on a copy of the demo release: the
zip's members, no trace of the home folder or the user's name in any of them, the caps against
a huge stage log and a binary crash report, hostile files named and skipped, and no package
under its final name after a kill while it is being saved."""

import os
import re
import signal
import subprocess
import time
import unittest
import zipfile
from pathlib import Path

from launcher_run import Workspace, demo_missing

SECONDS = 120
USER = "zoltanq"
MEMBER_CAP = 2 << 20
TOTAL_CAP = 20 << 20
SAVED = re.compile(r"^Support package saved: (.+)$", re.M)


class SupportPackageRunTest(unittest.TestCase):
    def setUp(self):
        if demo_missing():
            self.fail(demo_missing())
        # The release and the user folder both live in the home folder, as for a player.
        self.work = Workspace(f"home/{USER}/Games/release é")
        self.home = self.work.dir / "home" / USER
        self.user = self.home / ".local" / "share" / "ZER_Avudud"
        (self.home / "Desktop").mkdir(parents=True)

    def tearDown(self):
        self.work.cleanup()

    def env(self):
        return dict(HOME=str(self.home), USER=USER, LOGNAME=USER, ZA2D_USER_DIR=str(self.user),
                    XDG_CONFIG_HOME=str(self.home / ".config"))

    def run_launcher(self, *args):
        return self.work.run(["--support-package", *args], SECONDS, **self.env())

    def fake_python(self, body):
        """A kit Python of the release's own (kit/python), answering as the script says."""
        python = self.work.release / "kit" / "python" / "bin" / "python3"
        python.parent.mkdir(parents=True, exist_ok=True)
        python.write_text("#!/bin/sh\n" + body + "\n", encoding="utf-8")
        python.chmod(0o755)

    def fill_user_folder(self):
        user, home = self.user, self.home
        (user / "logs").mkdir(parents=True)
        (user / "crashes").mkdir()
        (user / "logs" / "launcher.log").write_text(
            f"2026-12-11 14:00:00 disc image: {home}/Games/scf.iso\n"
            f"2026-12-11 14:00:01 by {USER.upper()}\n", encoding="utf-8")
        (user / "logs" / "launcher.1.log").mkdir()  # a folder where a log should be
        (user / "launcher.ini").write_text(f"disc = {home}/Games/scf.iso\n", encoding="utf-8")
        os.mkfifo(user / "video.ini")  # a FIFO: it must not hold the package
        for n in range(4):
            report = user / "crashes" / f"crash-{n}.txt"
            report.write_text(f"crash {n} in {home}/Games\n", encoding="utf-8")
            os.utime(report, (1_700_000_000 + n, 1_700_000_000 + n))
        binary = user / "crashes" / "crash-binary.txt"
        binary.write_bytes(bytes(range(256)) * 64)
        os.utime(binary, (1_700_000_100, 1_700_000_100))
        logs = self.work.release / "build" / "logs"
        logs.mkdir(parents=True, exist_ok=True)
        line = (f"compile step in {home}/Games/release ".ljust(99, ".") + "\n").encode()
        with open(logs / "compile.log", "wb") as log:
            chunk = line * ((1 << 20) // len(line) + 1)
            while log.tell() < (200 << 20):
                log.write(chunk)
            log.write(b"the last line of the stage\n")

    def test_package_members_privacy_and_caps(self):
        self.fake_python('echo "Python 3.11.9"')
        self.fill_user_folder()
        started = time.monotonic()
        code, out, err = self.run_launcher()
        self.assertEqual(code, 0, out + err)
        self.assertLess(time.monotonic() - started, 60)
        match = SAVED.search(out)
        self.assertIsNotNone(match, out)
        package = Path(match.group(1))
        self.assertEqual(package.parent, self.home / "Desktop")
        self.assertRegex(package.name, r"^scf-support-\d{4}-\d\d-\d\d-\d{4}\.zip$")
        self.assertEqual(sorted(p.name for p in package.parent.iterdir()), [package.name])

        with zipfile.ZipFile(package) as archive:
            self.assertIsNone(archive.testzip())
            names = archive.namelist()
            texts = {name: archive.read(name).decode("utf-8") for name in names}
            sizes = [info.file_size for info in archive.infolist()]
        expected = {"system.txt", "launcher/launcher.log", "settings/launcher.ini",
                    "release/release.ini", "release/changelog-version.txt",
                    "crashes/crash-3.txt", "crashes/crash-2.txt", "build-logs/compile.log"}
        self.assertTrue(expected <= set(names), names)
        self.assertNotIn("crashes/crash-0.txt", names, "only the newest three crash reports")
        self.assertNotIn("crashes/crash-binary.txt", names)
        for name, text in texts.items():
            self.assertNotIn(str(self.home), text, name)
            self.assertNotIn(USER, text.lower(), name)
            self.assertNotIn(USER, name.lower())
        self.assertIn("~/Games/scf.iso", texts["settings/launcher.ini"])
        self.assertIn("<user>", texts["launcher/launcher.log"])
        self.assertLessEqual(max(sizes), MEMBER_CAP)
        self.assertLessEqual(sum(sizes), TOTAL_CAP)
        self.assertTrue(texts["build-logs/compile.log"].endswith("the last line of the stage\n"))
        self.assertRegex(texts["release/changelog-version.txt"], r"^## .*0\.8\.0")

        system = texts["system.txt"]
        for field in ("system: ", "processor: ", "memory: ", "free space on the release's drive: ",
                      "python version: Python 3.11.9", "SCF Launcher 0.8.0 (commit "):
            self.assertIn(field, system)
        for skipped in ("crash-binary.txt: binary", "video.ini: not a plain file",
                        "launcher.1.log: a folder"):
            self.assertIn(skipped, system)
        self.assertIn("~/Games/release é", system)

        # The run wrote to the launcher's own log as well.
        log = (self.user / "logs" / "launcher.log").read_text(encoding="utf-8")
        self.assertIn("support package saved: ~/Desktop/" + package.name, log)

    def test_given_file_and_a_refused_place(self):
        self.fake_python('echo "Python 3.11.9"')
        target = self.work.dir / "my package é.zip"
        code, out, err = self.run_launcher(target)
        self.assertEqual(code, 0, out + err)
        self.assertIn(f"Support package saved: {target}", out)
        self.assertTrue(zipfile.is_zipfile(target))
        code, out, err = self.run_launcher(self.work.dir / "no such folder" / "p.zip")
        self.assertEqual(code, 1, out + err)
        self.assertRegex(out, r"The support package could not be saved: .+\.\n$")

    def test_a_kill_during_the_save_leaves_no_package_under_its_final_name(self):
        # The kit's Python takes its time to answer, and the stage logs fill the package: the
        # kills land while the package is gathered and while it is written.
        self.fake_python("sleep 30")
        self.fill_user_folder()
        logs = self.work.release / "build" / "logs"
        for n in range(8):
            (logs / f"stage{n}.log").write_bytes(os.urandom(1 << 20).hex().encode()[: 3 << 20])
        target = self.work.dir / "package.zip"
        command = [str(self.work.release / "scf-launcher"), "--support-package", str(target)]
        for delay in (0.5, 4.6, 4.9, 5.1, 5.3, 5.6, 6.0):
            if target.exists():
                target.unlink()
            process = subprocess.Popen(command, cwd=self.work.dir,
                                       env=self.work.environment(**self.env()),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
            time.sleep(delay)
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(timeout=30)
            if target.exists():
                # Saved before the kill: then it is whole.
                with zipfile.ZipFile(target) as archive:
                    self.assertIsNone(archive.testzip(), f"kill after {delay} s")


if __name__ == "__main__":
    unittest.main()
