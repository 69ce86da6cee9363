/*
 * Lays marked-up text out into positioned pieces and paints them. Layout parses the markup,
 * Tokenise turns each run into break tokens and maximal stretches of blanks or non-blanks tagged
 * with font bits and a link, and TLayoutBuilder places those tokens left to right, filling the
 * layout's Pieces, LineWidths, Extent and Truncated flag. The way a token that does not fit is
 * handled (new line, cut word or trailing "...") depends on the fit mode. AlignLines can then
 * shift pieces using LineWidths, Draw paints them, and LinkRegions and LinkAt map pieces back to
 * link indices. Fonts and their metrics sit in eight slots indexed by the bold, italic and
 * underline bits, with metrics built lazily.
 */
#include "ui/widgets/MarkupRenderer.h"

#include <QPainter>
#include <algorithm>

#include "core/TextCodes.h"

namespace {

// Valid UTF-8 is decoded as UTF-8. Any other text maps each byte through Windows1252ToUnicode to
// one UTF-16 unit, so the result has as many characters as there are bytes. Layout decides the
// flag once for the whole markup, not per run.
QString Decode(const std::string& bytes, bool utf8) {
  if (utf8) return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
  QString text;
  text.reserve(qsizetype(bytes.size()));
  for (char b : bytes) text += QChar(char16_t(Windows1252ToUnicode(uint8_t(b))));
  return text;
}

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Break tokens have empty Text. A Link of -1 means the token belongs to no link.
struct TToken {
  QString Text;
  bool Blank = false;
  bool Break = false;
  uint8_t Font = 0;
  int Link = -1;
};

std::vector<TToken> Tokenise(const TMarkupParse& parse, bool utf8, int hoverLink) {
  std::vector<TToken> tokens;
  for (const TMarkupRun& run : parse.Runs) {
    uint8_t font = uint8_t((run.Bold ? TMarkupRenderer::kBold : 0) |
                           (run.Italic ? TMarkupRenderer::kItalic : 0));
    // A hovered link is laid out bold as well as underlined, so its width, and therefore the whole
    // layout, depends on hoverLink.
    if (run.Link >= 0 && run.Link == hoverLink)
      font |= TMarkupRenderer::kBold | TMarkupRenderer::kUnderline;
    if (run.Kind == TMarkupRun::TKind::Break) {
      tokens.push_back({QString(), false, true, font, run.Link});
      continue;
    }
    const QString text = Decode(run.Text, utf8);
    qsizetype i = 0;
    // Splits the text into maximal stretches of blanks or non-blanks: "a  bc" becomes "a", "  "
    // and "bc".
    while (i < text.size()) {
      const bool blank = IsBlank(text[i]);
      qsizetype j = i + 1;
      while (j < text.size() && IsBlank(text[j]) == blank) ++j;
      tokens.push_back({text.mid(i, j - i), blank, false, font, run.Link});
      i = j;
    }
  }
  return tokens;
}

// Places tokens line by line; see the header for the three ways of fitting.
class TLayoutBuilder {
 public:
  TLayoutBuilder(const TMarkupRenderer& renderer, TMarkupFit fit, int width, int height,
                 TMarkupLayout& out)
      : m_r(renderer), m_fit(fit), m_width(width), m_height(height), m_out(out) {
    m_out.LineWidths.push_back(0);
  }

  void Run(const std::vector<TToken>& tokens) {
    for (const TToken& token : tokens) {
      // A false result means the remaining tokens are dropped. Finish still runs so that widths
      // and Extent cover what was placed.
      if (!Place(token)) {
        m_out.Truncated = true;
        break;
      }
    }
    Finish();
  }

 private:
  int Advance(const QString& text, uint8_t font) const {
    return m_r.Metrics(font).horizontalAdvance(text);
  }
  bool CanAddLine() const {
    switch (m_fit) {
      case TMarkupFit::Cell:
        return (m_line + 2) * m_r.LineHeight() <= m_height;
      case TMarkupFit::Wrap:
        return true;
      case TMarkupFit::Ellipsis:
        return false;
    }
    return false;
  }
  void Put(const QString& text, int width, const TToken& token) {
    m_out.Pieces.push_back({text, QRect(m_x, m_line * m_r.LineHeight(), width, m_r.LineHeight()),
                            token.Font, token.Link, m_line});
    m_x += width;
  }
  void NewLine() {
    TrimTrailingBlanks();
    m_out.LineWidths.back() = m_x;
    m_out.LineWidths.push_back(0);
    ++m_line;
    m_x = 0;
  }
  void TrimTrailingBlanks() {
    // The isEmpty test stops an empty piece from counting as blank, since all_of is true on an
    // empty range. Only pieces on the current line are removed, and m_x shrinks by each removed
    // piece's width.
    while (!m_out.Pieces.empty() && m_out.Pieces.back().Line == m_line &&
           !m_out.Pieces.back().Text.isEmpty() &&
           std::all_of(m_out.Pieces.back().Text.begin(), m_out.Pieces.back().Text.end(), IsBlank)) {
      m_x -= m_out.Pieces.back().Rect.width();
      m_out.Pieces.pop_back();
    }
  }
  // The most characters of `text` whose advance is at most `room`, never
  // splitting a surrogate pair.
  qsizetype FittingPrefix(const QString& text, uint8_t font, int room) const {
    // Binary search over prefix lengths; it assumes the advance grows with length. Rounding mid up
    // lets low = mid make progress. For "abcd" at 10 pixels per character and room 25: mid 2 (20
    // fits, low 2), then mid 3 (30 does not, high 2), so the result is 2.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
      const qsizetype mid = (low + high + 1) / 2;
      if (Advance(text.left(mid), font) <= room)
        low = mid;
      else
        high = mid - 1;
    }
    // When the cut would leave a high surrogate without its low half, it backs off by one.
    if (low > 0 && low < text.size() && text[low - 1].isHighSurrogate()) --low;
    return low;
  }

  // Returns false when the rest of the text is dropped.
  bool Place(const TToken& token) {
    if (token.Break) {
      // In Ellipsis mode everything stays on one line, so a break becomes a single space.
      if (m_fit == TMarkupFit::Ellipsis)
        return Place({QStringLiteral(" "), true, false, token.Font, token.Link});
      if (!CanAddLine()) return false;
      NewLine();
      return true;
    }
    const int w = Advance(token.Text, token.Font);
    if (m_x + w <= m_width) {
      Put(token.Text, w, token);
      return true;
    }
    // An overflowing blank is never drawn; it becomes the line break. If no line can be added,
    // Ellipsis mode ends the text with "..." alone.
    if (token.Blank) {
      if (CanAddLine()) {
        NewLine();
        return true;
      }
      if (m_fit == TMarkupFit::Ellipsis) EndWithEllipsis(nullptr);
      return false;
    }
    // A word that does not fit after other pieces first moves to a fresh line when one is allowed.
    // If it is still wider than the label, it falls through to the fit-specific handling on that
    // new line.
    if (m_x > 0 && CanAddLine()) {
      NewLine();
      if (w <= m_width) {
        Put(token.Text, w, token);
        return true;
      }
    }
    switch (m_fit) {
      case TMarkupFit::Wrap:
        Put(token.Text, w, token);  // a word wider than the label is drawn anyway
        return true;
      case TMarkupFit::Ellipsis:
        EndWithEllipsis(&token);
        return false;
      case TMarkupFit::Cell:
        return CutWord(token);
    }
    return false;
  }

  // Cell: a word too long for the space left. Breaks it across lines while
  // lines remain, else cuts it at the last character that fits.
  bool CutWord(const TToken& token) {
    // Each pass puts as much of the remaining text as fits on the current line, then moves down.
    QString rest = token.Text;
    for (;;) {
      qsizetype n = FittingPrefix(rest, token.Font, m_width - m_x);
      if (n > 0) Put(rest.left(n), Advance(rest.left(n), token.Font), token);
      rest = rest.mid(n);
      if (rest.isEmpty()) return true;
      // When nothing fits even at the start of an empty line, stopping is what prevents an endless
      // loop.
      if (!CanAddLine() || (n == 0 && m_x == 0)) return false;
      NewLine();
    }
  }

  // A null token means the ellipsis follows what is already placed, drawn in font 0.
  void EndWithEllipsis(const TToken* token) {
    const uint8_t font = token ? token->Font : uint8_t(0);
    const QString ellipsis = QStringLiteral("...");
    const int ellipsisWidth = Advance(ellipsis, font);
    if (token) {
      const qsizetype n = FittingPrefix(token->Text, font, m_width - m_x - ellipsisWidth);
      if (n > 0) Put(token->Text.left(n), Advance(token->Text.left(n), font), *token);
    }
    // Make room on the line for the ellipsis by cutting what is already there.
    while (m_x + ellipsisWidth > m_width && !m_out.Pieces.empty()) {
      TMarkupPiece& last = m_out.Pieces.back();
      m_x -= last.Rect.width();
      // Clamping the room at 0 makes a negative room give an empty prefix, so the piece is popped
      // and the loop tries the one before it.
      const qsizetype n =
          FittingPrefix(last.Text, last.Font, std::max(0, m_width - m_x - ellipsisWidth));
      if (n == 0) {
        m_out.Pieces.pop_back();
        continue;
      }
      last.Text = last.Text.left(n);
      last.Rect.setWidth(Advance(last.Text, last.Font));
      m_x += last.Rect.width();
      break;
    }
    // Blanks are trimmed so the dots sit right after the last word.
    TrimTrailingBlanks();
    // Link -1 keeps the dots out of any link's hit area.
    TToken dots{ellipsis, false, false, font, -1};
    Put(ellipsis, ellipsisWidth, dots);
  }

  void Finish() {
    TrimTrailingBlanks();
    m_out.LineWidths.back() = m_x;
    int width = 0;
    for (int w : m_out.LineWidths) width = std::max(width, w);
    // With no pieces the height is 0, even when breaks advanced m_line.
    const int lines = m_out.Pieces.empty() ? 0 : m_line + 1;
    m_out.Extent = QSize(width, lines * m_r.LineHeight());
  }

  const TMarkupRenderer& m_r;
  const TMarkupFit m_fit;
  const int m_width;
  const int m_height;
  TMarkupLayout& m_out;
  int m_x = 0;
  int m_line = 0;
};

}  // namespace

TMarkupRenderer::TMarkupRenderer(const QFont& font) {
  SetFont(font);
}

void TMarkupRenderer::SetFont(const QFont& font) {
  // Slot i combines the kBold, kItalic and kUnderline bits set in i; stale metrics are cleared so
  // Metrics rebuilds them for the new font.
  for (uint8_t i = 0; i < 8; ++i) {
    QFont f = font;
    if (i & kBold) f.setWeight(QFont::Bold);
    if (i & kItalic) f.setItalic(true);
    if (i & kUnderline) f.setUnderline(true);
    m_fonts[i] = f;
    m_metrics[i].reset();
  }
  m_lineHeight = 0;
  m_ascent = 0;
  // The line height and ascent are the largest over slots 0 to 3, so every piece shares one row
  // height and one baseline offset.
  for (uint8_t i = 0; i < 4; ++i) {
    m_lineHeight = std::max(m_lineHeight, Metrics(i).height());
    m_ascent = std::max(m_ascent, Metrics(i).ascent());
  }
}

const QFontMetrics& TMarkupRenderer::Metrics(uint8_t font) const {
  // Masking with 7 keeps any font byte inside the eight slots.
  std::optional<QFontMetrics>& slot = m_metrics[font & 7];
  if (!slot) slot.emplace(m_fonts[font & 7]);
  return *slot;
}

TMarkupLayout TMarkupRenderer::Layout(std::string_view markup, TMarkupDialect dialect,
                                      TMarkupFit fit, int width, int height, int hoverLink) const {
  TMarkupLayout layout;
  TMarkupParse parse = ParseMarkup(markup, dialect);
  // hoverLink only affects the View dialect; other dialects lay out as if nothing were hovered.
  const std::vector<TToken> tokens =
      Tokenise(parse, IsValidUtf8(markup), dialect == TMarkupDialect::View ? hoverLink : -1);
  layout.Links = std::move(parse.Links);
  TLayoutBuilder(*this, fit, std::max(0, width), std::max(0, height), layout).Run(tokens);
  return layout;
}

void TMarkupRenderer::AlignLines(TMarkupLayout& layout, int width, Qt::Alignment alignment) {
  // Left alignment leaves the pieces where the builder put them.
  if (!(alignment & (Qt::AlignRight | Qt::AlignHCenter))) return;
  for (TMarkupPiece& piece : layout.Pieces) {
    const int spare = width - layout.LineWidths[size_t(piece.Line)];
    if (spare <= 0) continue;  // an overflowing line starts at the left
    // Centring uses integer halves: 7 spare pixels shift the line by 3.
    piece.Rect.translate((alignment & Qt::AlignRight) ? spare : spare / 2, 0);
  }
}

void TMarkupRenderer::Draw(QPainter& painter, const TMarkupLayout& layout, QPoint origin,
                           const TMarkupColours& colours, int underlineLink) const {
  for (const TMarkupPiece& piece : layout.Pieces) {
    uint8_t font = piece.Font;
    QColor colour = piece.Link >= 0 ? colours.Link : colours.Text;
    // Hover is shown by colour and underline alone, without a new layout; the text is drawn on a
    // baseline m_ascent below the row top.
    if (piece.Link >= 0 && piece.Link == underlineLink) {
      font |= kUnderline;
      colour = colours.Hover;
    }
    painter.setFont(m_fonts[font & 7]);
    painter.setPen(colour);
    painter.drawText(origin + QPoint(piece.Rect.x(), piece.Rect.y() + m_ascent), piece.Text);
  }
}

std::vector<TMarkupLinkRegion> TMarkupRenderer::LinkRegions(const TMarkupLayout& layout,
                                                            QPoint origin) {
  std::vector<TMarkupLinkRegion> regions;
  // Each piece gives its own region, so a link spanning several words or lines yields several
  // regions.
  for (const TMarkupPiece& piece : layout.Pieces) {
    if (piece.Link < 0) continue;
    regions.push_back(
        {piece.Link, layout.Links[size_t(piece.Link)], piece.Rect.translated(origin)});
  }
  return regions;
}

int TMarkupRenderer::LinkAt(const TMarkupLayout& layout, QPoint origin, QPoint pos) {
  // Returns the first piece in layout order whose rectangle contains pos.
  for (const TMarkupPiece& piece : layout.Pieces)
    if (piece.Link >= 0 && piece.Rect.translated(origin).contains(pos)) return piece.Link;
  return -1;
}
