#pragma once
// How fully a picture of a control shows the above vowels and tone marks of a Thai text: the ink
// the marks add to a picture of the same text without them, against the same text drawn on a
// tall picture (nothing clipped) and drawn large and taken back to the font's size.
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace markink {

// Words with low tone marks on ascender and plain consonants and marks stacked over vowels.
inline const std::vector<const char*>& Words() {
  static const std::vector<const char*> words{"ป่า", "ปู่", "ฝ้าย", "ก่อน", "ปี่", "ที่", "ที่นี่", "ญี่ปุ่น ปู่", "ฟื้น"};
  return words;
}

inline bool IsToneMark(QChar c) { return c.unicode() >= 0x0E48 && c.unicode() <= 0x0E4B; }
// Above vowels and the other signs written over a consonant.
inline bool IsAboveVowel(QChar c) {
  const char16_t u = c.unicode();
  return u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E37) || u == 0x0E47 || (u >= 0x0E4C && u <= 0x0E4E);
}

inline QString Without(const QString& text, const std::function<bool(QChar)>& drop) {
  QString out;
  for (QChar c : text)
    if (!drop(c)) out += c;
  return out;
}
inline QString WithoutToneMarks(const QString& text) { return Without(text, IsToneMark); }
inline QString WithoutAboveMarks(const QString& text) {
  return Without(text, [](QChar c) { return IsToneMark(c) || IsAboveVowel(c); });
}
inline int Count(const QString& text, const std::function<bool(QChar)>& which) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), which));
}

// The background of each row of a picture: its most frequent grey (a button's face runs from
// light to dark down the rows).
inline std::vector<int> RowBackgrounds(const QImage& picture) {
  const QImage img = picture.convertToFormat(QImage::Format_RGB32);
  std::vector<int> rows(static_cast<std::size_t>(img.height()));
  for (int y = 0; y < img.height(); ++y) {
    int count[256] = {};
    for (int x = 0; x < img.width(); ++x) ++count[qGray(img.pixel(x, y))];
    rows[static_cast<std::size_t>(y)] = static_cast<int>(std::max_element(count, count + 256) - count);
  }
  return rows;
}

// The share of the text colour at each pixel: 0 the background, 1 the text colour.
class Coverage {
 public:
  Coverage(const QImage& picture, const std::vector<int>& rowBackgrounds, QColor text)
      : width_(picture.width()), height_(picture.height()) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const double fg = qGray(text.rgb());
    share_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
      const double bg = rowBackgrounds[static_cast<std::size_t>(y)];
      for (int x = 0; x < width_; ++x)
        share_[Index(x, y)] = std::abs(fg - bg) < 1 ? 0.0 : std::clamp((qGray(img.pixel(x, y)) - bg) / (fg - bg), 0.0, 1.0);
    }
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  double At(int x, int y) const {
    return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0.0 : share_[Index(x, y)];
  }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_, height_;
  std::vector<double> share_;
};

struct Marks {
  // The ink the marks add, in pixels of full text colour.
  double ink = 0;
  // Pixels of a mark at least half inked that are blank without the mark, and so are the four
  // pixels beside and over and under them: a mark that has none merges into a letter.
  int clearPixels = 0;
};

inline Marks Measure(const Coverage& with, const Coverage& without) {
  Marks m;
  for (int y = 0; y < with.Height(); ++y)
    for (int x = 0; x < with.Width(); ++x) {
      const double added = with.At(x, y) - without.At(x, y);
      if (added <= 0) continue;
      m.ink += added;
      if (added < 0.5) continue;
      const bool clear = without.At(x, y) < 0.25 && without.At(x - 1, y) < 0.25 && without.At(x + 1, y) < 0.25 &&
                         without.At(x, y - 1) < 0.25 && without.At(x, y + 1) < 0.25;
      if (clear) ++m.clearPixels;
    }
  return m;
}

// Two pictures of one size, the text (in colour TEXT) with its marks and without them.
inline Marks Measure(const QImage& with, const QImage& without, QColor text) {
  const std::vector<int> backgrounds = RowBackgrounds(without);
  return Measure(Coverage(with, backgrounds, text), Coverage(without, backgrounds, text));
}

// TEXT drawn in FONT, SCALE times its size, black on white, with room for every mark.
inline QImage DrawnFree(const QFont& font, const QString& text, int scale, qreal shift = 0) {
  QFont f(font);
  f.setPixelSize(font.pixelSize() * scale);
  const int size = f.pixelSize();
  QImage img(size * (static_cast<int>(text.size()) + 2), size * 4, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QPointF(size + shift * scale, size * 2), text);
  return img;
}

// The marks of WITH against WITHOUT drawn freely in FONT; at a SCALE above 1 the ink is given
// back in pixels of the font's own size.
inline Marks Drawn(const QFont& font, const QString& with, const QString& without, int scale = 1, qreal shift = 0) {
  Marks m = Measure(DrawnFree(font, with, scale, shift), DrawnFree(font, without, scale, shift), Qt::black);
  m.ink /= scale * scale;
  return m;
}

// Every word of the table as RENDER pictures it (pictures of one size whatever the text), in
// FONT and text colour TEXT: the tone marks against the word without them, the above
// vowels against the word without any above mark.
inline void ExpectMarksShown(const std::function<QImage(const QString&)>& render, const QFont& font, QColor text) {
  for (const char* word : Words()) {
    SCOPED_TRACE(word);
    const QString all = QString::fromUtf8(word), noTones = WithoutToneMarks(all), bare = WithoutAboveMarks(all);
    const QImage shotAll = render(all), shotNoTones = render(noTones), shotBare = render(bare);
    struct Layer {
      const char* what;
      const QImage &with, &without;
      QString withText, withoutText;
      int marks;
    };
    for (const Layer& l : {Layer{"tone marks", shotAll, shotNoTones, all, noTones, Count(all, IsToneMark)},
                           Layer{"above vowels", shotNoTones, shotBare, noTones, bare, Count(noTones, IsAboveVowel)}}) {
      if (l.marks == 0) continue;
      SCOPED_TRACE(l.what);
      const Marks shown = Measure(l.with, l.without, text);
      const Marks free = Drawn(font, l.withText, l.withoutText);
      const Marks large = Drawn(font, l.withText, l.withoutText, 8);
      // At this size the face draws the marks as it draws them large.
      EXPECT_NEAR(free.ink, large.ink, 0.15 * large.ink);
      // The control cuts nothing off them.
      EXPECT_GE(shown.ink, 0.95 * free.ink);
      // Each mark stands apart from the letters.
      EXPECT_GE(shown.clearPixels, l.marks);
    }
  }
}

}  // namespace markink
