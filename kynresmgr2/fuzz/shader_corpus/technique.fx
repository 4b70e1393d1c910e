global g_Tint float4 1 0.5 0.25 1
global g_Glow float 2
program v vertex
void main() {}
end
program f fragment
void main() {}
end
technique Dark
  pass vertex=v fragment=f blend=alpha
end
