"""The text of a geometry file as the mesher benchmarks change it."""


def with_target(path, target):
    """The geometry file's text with its wanted element count (second value of the fifth record) set."""
    with open(path, newline="") as f:
        lines = f.read().split("\n")
    values = lines[4].split()
    values[1] = str(target)
    lines[4] = " " + " ".join(values) + "\r"
    return "\n".join(lines)
