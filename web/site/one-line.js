// What a one-line box keeps of a text pasted into it, as every toolkit's
// tempo box keeps it (controls/one_line_paste.h): the text before its first
// line feed, without one carriage return right in front of that line feed.
// "120\n" and "120\r\n" give "120"; "\n120" gives nothing; a lone carriage
// return stays where it is.
export function oneLine(text) {
  const lineFeed = text.indexOf('\n');
  if (lineFeed < 0) return text;
  return text.slice(0, lineFeed > 0 && text[lineFeed - 1] === '\r' ? lineFeed - 1 : lineFeed);
}
