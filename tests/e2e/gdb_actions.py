# Loaded into gdb by e2e_gdb.sh: logs, as they happen, the window's handlers
# that change what a search lists (with how many searches were running and
# the denominator of the innermost one), the other commands, each listed
# fraction and each exit request, without stopping the program for longer
# than the log line takes. The log file is named by the convenience
# variable $log_file, set before this is sourced.
import gdb

LOG = open(str(gdb.parse_and_eval("$log_file").string()), "a", buffering=1)


def running_searches():
    """The walks on the stack, innermost first: (depth, q of the innermost)."""
    depth, q = 0, 0
    frame = gdb.newest_frame()
    while frame is not None:
        name = frame.name() or ""
        if "rationary::WalkHits" in name:
            if depth == 0:
                try:
                    q = int(frame.read_var("q"))
                except gdb.error:  # not kept where a fraction is listed; the hit names its q
                    q = -1
            depth += 1
        frame = frame.older()
    return depth, q


class Logged(gdb.Breakpoint):
    """A breakpoint that writes one line and lets the program go on."""

    def __init__(self, location, kind, argument=None):
        super().__init__(location, internal=False)
        self.kind = kind
        self.argument = argument

    def stop(self):
        depth, q = running_searches()
        line = "EVENT %s %d %d" % (self.kind, depth, q)
        if self.argument is not None:
            line += " " + self.argument()
        LOG.write(line + "\n")
        return False


def text_argument():
    return gdb.parse_and_eval("text").string()


def hit_argument():
    hit = gdb.parse_and_eval("hit")
    return "%d/%d" % (int(hit["p"]), int(hit["q"]))


Logged("TForm1::Button1Click", "find")
Logged("TForm1::Button2Click", "cancel")
Logged("TForm1::Button3Click", "exit")
Logged("TForm1::Button4Click", "about")
Logged("rationary::ParseTargetText(char const*)", "type", text_argument)
Logged("vcl::TApplication::Terminate", "terminate")
# The overload on the target's decimals, which every hit's three lines pass
# through: one stop per hit.
Logged("rationary::FormatHitTexts(rationary::Hit const&, rationary::TargetDecimals const&, char)", "hit",
       hit_argument)
