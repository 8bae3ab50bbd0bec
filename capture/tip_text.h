// The tip box's three texts: what the user can do next.
#pragma once

namespace clipshot {

inline const wchar_t* TipText(bool drawing, bool selection) {
  if (!selection) {
    return L"\r\n\r\n ·按下鼠标左键不放选择截取\r\n 范围\r\n\r\n ·按ESC键或鼠标右键退出";
  }
  if (drawing) return L"\r\n\r\n ·松开鼠标左键确定截取范围\r\n\r\n ·按ESC键退出";
  return L"\r\n\r\n ·用鼠标左键调整截取范围的\r\n 大小和位置\r\n\r\n ·截取范围内双击鼠标左键保\r\n"
         L" 存图像，结束操作\r\n\r\n ·点击鼠标右键重新选择";
}

}  // namespace clipshot
