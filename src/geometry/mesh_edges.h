// The visible edges of polyface meshes, of M x N polygon meshes and of
// MESH entities, each edge once however many faces share it: what a reader
// draws of a mesh, as plain line segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/vec.h"

namespace orvin::geometry {

/// An edge between two vertices, by their 0-based index in the vertex list.
/// Vertices with equal coordinates count as one: the edge names the first.
struct MeshEdge {
  std::size_t from = 0;
  std::size_t to = 0;
};

/// A polyface face record's vertex indices (groups 71 to 74): 1-based, 0 for
/// a corner the face does not have, negative when the edge that starts at
/// that corner is invisible.
struct PolyfaceFace {
  int32_t index[4] = {0, 0, 0, 0};
};

/// note [mesh edges]: appends the visible edges of the faces, in the order
/// they first appear, each once: an edge shared by two faces is drawn when
/// either face shows it. Corners 0 are skipped, indices outside the vertex
/// list drop the edges that touch them, and edges whose ends coincide are
/// left out.
void PolyfaceEdges(const std::vector<Vec3>& vertices, const std::vector<PolyfaceFace>& faces,
                   std::vector<MeshEdge>* out);

/// Appends the edges of an M x N polygon mesh whose vertices are listed row
/// by row (vertex (i, j) at i n + j): along each row, and between rows,
/// with the closing edges where the mesh is closed in that direction
/// (flag 1 for M, 32 for N). Rows missing from `vertices` are left out.
void GridMeshEdges(const std::vector<Vec3>& vertices, int m, int n, bool m_closed,
                   bool n_closed, std::vector<MeshEdge>* out);

/// Appends the edges of a MESH's faces. `face_list` is its face list
/// (groups 93 and 90): each face as its number of corners followed by that
/// many 0-based vertex indices, every corner joined to the next and the
/// last to the first. A face whose corners run past the end of the list,
/// or that has fewer than two, ends it. Otherwise as PolyfaceEdges: each
/// edge once, indices outside the vertex list drop the edges that touch
/// them, and edges whose ends coincide are left out.
void FaceListEdges(const std::vector<Vec3>& vertices, const std::vector<int64_t>& face_list,
                   std::vector<MeshEdge>* out);

}  // namespace orvin::geometry
