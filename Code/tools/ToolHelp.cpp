/*
 * Builds a tool's usage text from its name: for "ravc" the input is a script and an extra
 * paragraph describes it, for any other name it is INPUT; the options, the progress line and the
 * exit status follow for every name.
 */
#include "ToolOptions.h"

std::string ToolHelpText(std::string_view toolName)
{
    std::string name(toolName);
    std::string input = name == "ravc" ? "SCRIPT.avs" : "INPUT";
    // The output path comes last here because the parse takes the final argument as the output
    // before it reads any option.
    std::string text = "usage: " + name + " [-y] -i " + input + " [options] OUTPUT\n";
    if (name == "ravc") {
        text += "  The input is a one-line script: DirectShowSource(\"path\", fps=29.9700898503294, convertfps=true).\n"
                "  The source it names is decoded at a constant 30000/1001 frames per second.\n";
    }
    // A raw string keeps the table's spacing and quotes as typed; the value rules it states match
    // the parse, where a blank Optional value keeps its default and -i, -vcodec and -acodec take
    // Any or Required values that are refused when blank.
    text += R"(  Converts to MPEG-4 video with AAC audio, or to AMR-NB audio only, in an MP4, 3GP or 3G2 file.
  The output path is always the last argument; the input path follows -i and may begin with "-".

  -y              replace an existing output file (without it an existing file is an error)
  -vcodec mpeg4   MPEG-4 Part 2 video (the video types)
  -acodec aac     AAC audio; amr_nb alone gives AMR-NB audio only, 8000 Hz mono, 3gp or 3g2
  -b KBPS         video bitrate in kbit/s                      default 512
  -s WxH          video size, rounded down to even numbers     default 320x240
  -r FPS          frame rate, whole, decimal or N/D             default 25
  -aspect W:H     display aspect ratio                          default 4:3
  -ab KBPS        audio bitrate in kbit/s; for AMR-NB the nearest mode, 12.2 at most   default 64
  -vol N          volume, 256 keeps the level, 512 doubles it, 0 is silence            default 256
  -ac 1|2         audio channels                                default 2
  -ar HZ          audio sample rate                             default 44100
  -f 3gp|3g2|mp4  container; without it the output's extension decides (.mp4, .m4v, .3gp, .3g2)
  -ss hh:mm:ss    start of the part to convert (the input is seeked, not decoded from the start)
  -t SECONDS      length of the output; 0 or less converts nothing and is an error

  An option whose value is left blank (the next argument is another option, or the output path)
  keeps its default: "-vol -ac 2" converts at unchanged volume. -i, -vcodec and -acodec need a value.
  Progress: one line on stdout about every 0.5 s, ended by "\r":
    frame=N time=SECONDS size=KBkB time=SECONDS bitrate=KBITSkbits/s
  SECONDS count from the start of the part and read 10000000000.00 until known.
  Exit status: 0 when the output is complete, 2 for a bad command line or script, 1 when the
  conversion fails (one reason line on stderr; an incomplete output is removed).
)";
    // The text ends in a newline because the raw string's last line does.
    return text;
}
