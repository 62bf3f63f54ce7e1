// MULTILEADER: the reader of its context data (the leaders, their lines and
// the text or block content, nested between CONTEXT_DATA{ and } pairs), and
// the paths and arrowheads that the leader lines draw.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/vec.h"

namespace orvin::geometry {

/// One leader line: its vertices from the arrowhead on, in world
/// coordinates (10), and its index (91) that an arrowhead override names.
struct MleaderLine {
  std::vector<Vec3> vertices;
  long index = 0;
};

/// One leader: the point where its lines end (10), the dogleg that leads
/// on to the content (11 direction, 40 length), and its lines.
struct MleaderLeader {
  Vec3 last_point;
  Vec3 dogleg_direction{1.0, 0.0, 0.0};
  double dogleg_length = 0.0;
  bool vertical = false;  ///< 271 = 1: attached above or below the text, no dogleg
  std::vector<MleaderLine> lines;
};

/// Text content of the context (after 290 = 1).
struct MleaderText {
  bool present = false;
  std::string contents;      ///< 304, with its formatting codes
  std::string style_handle;  ///< 340
  Vec3 insertion;            ///< 12
  Vec3 direction{1.0, 0.0, 0.0};  ///< 13
  double width = 0.0;        ///< 43, before the content scale
  double line_spacing = 1.0; ///< 45
  long attachment = 1;       ///< 171
};

/// Block content of the context (after 296 = 1).
struct MleaderBlock {
  bool present = false;
  std::string record_handle;  ///< 341: the block's BLOCK_RECORD
  Vec3 normal{0.0, 0.0, 1.0}; ///< 14
  Vec3 insertion;             ///< 15, in world coordinates
  Vec3 scale{1.0, 1.0, 1.0};  ///< 16
  double rotation = 0.0;      ///< 46, radians
};

/// An arrowhead override (94 index, 345 block record).
struct MleaderArrow {
  long index = 0;
  std::string handle;
};

/// What a MULTILEADER draws.
struct Multileader {
  double scale = 1.0;        ///< 40 of the context
  double text_height = 0.0;  ///< 41 of the context, scaled already
  double arrow_size = 0.0;   ///< 140 of the context, scaled already
  MleaderText text;
  MleaderBlock block;
  std::vector<MleaderLeader> leaders;
  long leader_type = 1;      ///< 170: 0 none, 1 straight, 2 spline
  bool dogleg = true;        ///< 291 of the entity
  std::string arrow_handle;  ///< 342: the arrowhead block record, "0" or empty for the closed one
  std::vector<MleaderArrow> arrows;
  bool has_context = false;  ///< a CONTEXT_DATA{ pair was seen
};

/// note [multileader pairs]: reads the pairs that follow the entity's
/// head, one at a time, in their order. The context opens at 300
/// CONTEXT_DATA{ and closes at 301; within it 302 LEADER{ opens a leader
/// (closed by 303) and 304 LEADER_LINE{ one of its lines (closed by 305).
/// 290 = 1 opens the text content and 296 = 1 the block content; a
/// content lasts while the pairs are its own codes, so the 304 of the text
/// is its contents and not a line. Outside the context only the leader
/// type, the dogleg flag and the arrowheads are taken. Pairs out of place
/// are skipped; a second context replaces the first.
class MultileaderReader {
 public:
  explicit MultileaderReader(Multileader* out) : out_(out) {}
  /// One pair: its code, its text, and its value as a number (0 when it
  /// is none).
  void Feed(int code, std::string_view text, double value);

 private:
  void FeedContext(int code, std::string_view text, double value);
  bool FeedText(int code, std::string_view text, double value);
  bool FeedBlock(int code, std::string_view text, double value);
  void FeedLeader(int code, std::string_view text, double value);

  enum class Where { kEntity, kContext, kText, kBlock, kLeader, kLine };
  Multileader* out_;
  Where where_ = Where::kEntity;
  int point_ = 0;  // the code whose x was read last, for its y and z
  Vec3* target_ = nullptr;
};

/// How a leader line runs on from its own vertices.
enum class MleaderPath {
  kStraight,  ///< to the last point
  kDogleg,    ///< to the last point, then along the dogleg
  kSpline,    ///< the fit points of a spline: straight to the dogleg's end
};

/// Appends the path of one leader line: the line's vertices, then the
/// leader's last point and, as `kind` says, the end of the dogleg; a
/// spline's fit points leave out the last point and end at the dogleg's
/// end (note [multileader spline]). Above or below the content (271 = 1),
/// or with a dogleg of no length, every kind ends at the last point.
/// Consecutive repeated points are dropped.
void MleaderLinePath(const MleaderLeader& leader, const MleaderLine& line, MleaderPath kind,
                     std::vector<Vec3>* out);

/// note [multileader spline]: appends the spline of a leader line through
/// the fit points `fit` (MleaderLinePath with kSpline, its start moved by
/// the arrowhead), leaving along its first stretch and arriving along the
/// dogleg when the leader is attached at the side, else along its last
/// stretch; flattened within `tolerance` (`relative`: note [own size]).
/// The straight path when the curve cannot be made; false for fewer than
/// two distinct points.
[[nodiscard]] bool MleaderSplineCurve(const MleaderLeader& leader, const std::vector<Vec3>& fit,
                                      double tolerance, std::vector<Vec3>* out,
                                      double relative = 0.0);

/// note [multileader arrow]: the closed arrowhead at the path's first
/// point as LeaderArrowhead draws it, and the path's start moved to the
/// arrow's back, where the line leaves a filled arrow; the start stays
/// when the first stretch of the path is no longer than the arrow. False,
/// and the path unchanged, when there is no arrowhead to draw.
[[nodiscard]] bool MleaderArrowhead(std::vector<Vec3>* path, double size,
                                    std::array<Vec3, 3>* triangle);

}  // namespace orvin::geometry
