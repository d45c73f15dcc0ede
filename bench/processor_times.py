"""Times commands side by side by the processor time of each command's process alone.

Each command runs five times, the commands taking turns, so that a change in the machine's load
falls on all of them alike; a command's figure is the least user plus system time of its runs,
taken from the process's own resource usage (its children included, the timing script not).
Prints one line: the seconds of each command, in the order given; with --peaks a second line
gives each command's peak memory in KiB.

Usage: processor_times.py [--runs N] [--peaks] -- [--stdout=FILE] COMMAND... [-- ...]
A command's standard output goes to FILE, or is discarded; a failing command stops the timing.
"""
import os
import subprocess
import sys


def parse(arguments):
    runs, peaks = 5, False
    while arguments[:1] in (["--runs"], ["--peaks"]):
        if arguments[0] == "--peaks":
            peaks = True
            arguments = arguments[1:]
        else:
            runs = int(arguments[1])
            arguments = arguments[2:]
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
    return runs, peaks, commands


def processor_seconds(command):
    """The command's processor seconds and peak memory in KiB."""
    with open(command["out"], "wb") as out:
        process = subprocess.Popen(command["argv"], stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"processor_times: {' '.join(command['argv'])} failed")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    runs, peaks, commands = parse(sys.argv[1:])
    best = [float("inf")] * len(commands)
    peak = [0] * len(commands)
    for _ in range(runs):
        for index, command in enumerate(commands):
            seconds, kilobytes = processor_seconds(command)
            best[index] = min(best[index], seconds)
            peak[index] = max(peak[index], kilobytes)
    print(" ".join(f"{seconds:.3f}" for seconds in best))
    if peaks:
        print(" ".join(str(kilobytes) for kilobytes in peak))


if __name__ == "__main__":
    main()
