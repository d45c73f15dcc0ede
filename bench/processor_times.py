"""Times commands side by side by the processor time of each command's process alone.

Each command runs five times, the commands taking turns, so that a change in the machine's load
falls on all of them alike; a command's figure is the least user plus system time of its runs,
taken from the process's own resource usage (its children included, the timing script not).
Prints one line: the seconds of each command, in the order given; with --peaks a further line
gives each command's peak memory in KiB, and with --faults one its minor page faults (the least
of its runs): the pages it touched first, which do not depend on what touching a page costs on
this machine.

Usage: processor_times.py [--runs N] [--peaks] [--faults] -- [--stdout=FILE] COMMAND... [-- ...]
A command's standard output goes to FILE, or is discarded; a failing command stops the timing.
"""
import os
import subprocess
import sys


def parse(arguments):
    runs, lines = 5, set()
    while arguments[:1] in (["--runs"], ["--peaks"], ["--faults"]):
        if arguments[0] == "--runs":
            runs = int(arguments[1])
            arguments = arguments[2:]
        else:
            lines.add(arguments[0][2:])
            arguments = arguments[1:]
    commands, current = [], None
    for argument in arguments:
        if argument == "--":
            current = {"out": os.devnull, "argv": []}
            commands.append(current)
        elif current is None:
            sys.exit(f"processor_times: '--' must come before {argument}")
        elif not current["argv"] and argument.startswith("--stdout="):
            current["out"] = argument[len("--stdout="):]
        else:
            current["argv"].append(argument)
    if not commands or any(not command["argv"] for command in commands):
        sys.exit(__doc__)
    return runs, lines, commands


def processor_seconds(command):
    """The command's processor seconds, peak memory in KiB and minor page faults."""
    with open(command["out"], "wb") as out:
        process = subprocess.Popen(command["argv"], stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"processor_times: {' '.join(command['argv'])} failed")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss, usage.ru_minflt


def main():
    runs, lines, commands = parse(sys.argv[1:])
    best = [float("inf")] * len(commands)
    peak = [0] * len(commands)
    faults = [float("inf")] * len(commands)
    for _ in range(runs):
        for index, command in enumerate(commands):
            seconds, kilobytes, touched = processor_seconds(command)
            best[index] = min(best[index], seconds)
            peak[index] = max(peak[index], kilobytes)
            faults[index] = min(faults[index], touched)
    print(" ".join(f"{seconds:.3f}" for seconds in best))
    if "peaks" in lines:
        print(" ".join(str(kilobytes) for kilobytes in peak))
    if "faults" in lines:
        print(" ".join(str(touched) for touched in faults))


if __name__ == "__main__":
    main()
