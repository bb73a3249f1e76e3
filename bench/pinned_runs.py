"""What the comparison scripts share: a program run on one pinned core and one thread, and the
RESULT lines the peer programs print."""

import os
import re
import subprocess


def one_thread_environment():
    env = dict(os.environ)
    env.update(DEAL_II_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    return env


def pinned_output(cpu, command):
    """The standard output of the command run on the core `cpu` on one thread."""
    return subprocess.run(["taskset", "-c", str(cpu)] + command, env=one_thread_environment(),
                          check=True, capture_output=True, text=True).stdout


def result_fields(output):
    """The key=value fields of each line of the output that starts with RESULT, in order."""
    return [dict(re.findall(r"(\w+)=(\S+)", line)) for line in output.splitlines()
            if line.startswith("RESULT")]
