"""LibreOffice run headless, as the fixture makers beside this file use it."""

import os
import subprocess

# The "as shown" CSV export: comma, double quotes, UTF-8, formatted text.
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"


def run_soffice(args, profile):
    """Runs soffice with its own profile folder, in an English locale."""
    env = dict(os.environ, LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless"] + args,
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=300)
