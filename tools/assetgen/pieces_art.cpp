/*
 * Binds the piece drawings to canvases as plain functions, one template instance per kind.
 */
#include "images.h"
#include "pieces.h"

namespace assetgen {

template <int Kind>
void DrawPieceImage(Canvas& c) {
  DrawPiece(Pen(c), PieceKind(Kind));
}

// The heart is drawn for a width of 64, so a canvas 32 wide gets a scale of 0.5.
void DrawLifeIcon(Canvas& c) { DrawPlainHeart(Pen(c, {0, 0}, c.Width() / 64.0f)); }

// The indices 0 to 12 follow PieceKind's order; a further kind needs its own line.
template void DrawPieceImage<0>(Canvas&);
template void DrawPieceImage<1>(Canvas&);
template void DrawPieceImage<2>(Canvas&);
template void DrawPieceImage<3>(Canvas&);
template void DrawPieceImage<4>(Canvas&);
template void DrawPieceImage<5>(Canvas&);
template void DrawPieceImage<6>(Canvas&);
template void DrawPieceImage<7>(Canvas&);
template void DrawPieceImage<8>(Canvas&);
template void DrawPieceImage<9>(Canvas&);
template void DrawPieceImage<10>(Canvas&);
template void DrawPieceImage<11>(Canvas&);
template void DrawPieceImage<12>(Canvas&);

}  // namespace assetgen
